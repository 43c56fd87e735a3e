// A callback value without arguments: an immutable list of (target,
// operation) entries that run in order. Two entries are equal when their
// target and operation are equal. An entry aimed at a runtime object or
// component is skipped once that target has been destroyed, so a callback can
// safely outlive the screen of whoever handed it over.
//
//   rt::Delegate step(this, &LevelSkip::Skip);      // member of a living target
//   rt::Delegate any(&CountCall);                   // free function
//   rt::Delegate keyed(this, "pay", [this] { ... }); // callable told apart by key
//   step = rt::Delegate::Combine(step, any);
//   step.Invoke();
//
// Values are immutable, so copies may be read from several threads at once.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/operation_key.h"
#include "platform/core/ref.h"

namespace rt {

class Delegate {
 public:
  Delegate() = default;
  template <class T>
  Delegate(T* target, void (T::*op)());
  explicit Delegate(void (*op)());
  Delegate(const Living* target, std::string key, std::function<void()> op);

  // a's entries followed by b's.
  static Delegate Combine(const Delegate& a, const Delegate& b);
  // `from` without the last run of entries equal to `what`; `from` itself when there is none.
  static Delegate Remove(const Delegate& from, const Delegate& what);

  // Runs every entry in order; entries whose target is gone are skipped.
  void Invoke() const;

  bool empty() const { return size() == 0; }
  explicit operator bool() const { return !empty(); }
  size_t size() const { return entries_ ? entries_->size() : 0; }
  // Entries that would run: free ones and those whose target is still there.
  size_t liveCount() const;
  // Same entries in the same order.
  bool operator==(const Delegate& other) const;

 private:
  using Key = OperationKey;
  struct Entry {
    RefBase target;
    bool hasTarget = false;
    Key key{};
    std::string name;
    std::function<void()> op;

    bool SameAs(const Entry& o) const;
    bool Alive() const { return !hasTarget || target.living() != nullptr; }
  };
  using List = std::vector<Entry>;

  explicit Delegate(Entry entry);
  explicit Delegate(std::shared_ptr<const List> entries) : entries_(std::move(entries)) {}
  template <class P>
  static Key KeyOf(P p) {
    return KeyOfOperation(p);
  }

  std::shared_ptr<const List> entries_;
};

template <class T>
Delegate::Delegate(T* target, void (T::*op)())
    : Delegate(Entry{RefBase(target), true, KeyOf(op), {}, [target, op] { (target->*op)(); }}) {
  static_assert(std::is_base_of_v<Living, T>, "a delegate's target is a runtime object or component");
}

}  // namespace rt
