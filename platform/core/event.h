// Callback lists. Entries run in the order they were added; an entry equals
// another when its target and operation are equal, and Remove takes out the
// last equal entry. An entry whose target has been destroyed is skipped.
// Adding or removing while the list runs is safe: entries added during a run
// wait for the next one, entries removed during a run are not called.
//
// Copying a list copies its entries. While a template is instantiated, an
// entry aimed at a member of an object inside the copied tree is retargeted to
// the copy (like a Ref); keyed lambdas keep whatever they captured.
//
//   rt::Event<int> Update_Coin;
//   Update_Coin.Add(this, &CoinBar::Show);     // member of a living target
//   Update_Coin.Add(&LogValue);                // free function
//   Update_Coin.Add(this, "refresh", [this](int v) { ... });  // keyed lambda
//   Update_Coin.Invoke(120);
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/operation_key.h"
#include "platform/core/ref.h"

namespace rt {

template <class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event& o) { CopyFrom(o); }
  Event& operator=(const Event& o) {
    if (this != &o) {
      Clear();
      CopyFrom(o);
    }
    return *this;
  }

  template <class T>
  void Add(T* target, void (T::*op)(Args...)) {
    entries_.push_back(std::make_shared<Entry>(Entry{RefBase(target), true, KeyOf(op), {}, {},
                                                     [op](Living* t, Args... a) { (static_cast<T*>(t)->*op)(a...); }}));
  }
  void Add(void (*op)(Args...)) {
    entries_.push_back(std::make_shared<Entry>(Entry{RefBase(), false, KeyOf(op), {}, op, {}}));
  }
  // A lambda or other callable, told apart by `key`. With a target, the entry
  // is skipped once the target is destroyed.
  void Add(const Living* target, std::string key, std::function<void(Args...)> op) {
    entries_.push_back(
        std::make_shared<Entry>(Entry{RefBase(target), target != nullptr, {}, std::move(key), std::move(op), {}}));
  }

  template <class T>
  bool Remove(T* target, void (T::*op)(Args...)) {
    return RemoveLast(RefBase(target), true, KeyOf(op), {});
  }
  bool Remove(void (*op)(Args...)) { return RemoveLast(RefBase(), false, KeyOf(op), {}); }
  bool Remove(const Living* target, const std::string& key) { return RemoveLast(RefBase(target), target != nullptr, {}, key); }

  void Invoke(Args... args) const {
    auto snapshot = entries_;  // safe against changes made by the callbacks
    for (auto& e : snapshot) {
      if (e->removed) continue;
      Living* target = e->target.living();
      if (e->hasTarget && !target) continue;
      if (e->member)
        e->member(target, args...);
      else
        e->op(args...);
    }
  }

  void Clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  // Entries whose target is still alive.
  size_t count() const {
    size_t n = 0;
    for (auto& e : entries_)
      if (!e->hasTarget || e->target.living()) ++n;
    return n;
  }

 private:
  using Key = OperationKey;
  struct Entry {
    RefBase target;
    bool hasTarget;
    Key key;
    std::string name;
    std::function<void(Args...)> op;                // free functions and lambdas
    std::function<void(Living*, Args...)> member;   // members, called on the (retargeted) target
    bool removed = false;
  };

  void CopyFrom(const Event& o) {
    for (auto& e : o.entries_)
      if (!e->removed) entries_.push_back(std::make_shared<Entry>(Entry{e->target, e->hasTarget, e->key, e->name, e->op, e->member}));
  }

  template <class P>
  static Key KeyOf(P p) {
    return KeyOfOperation(p);
  }

  bool RemoveLast(const RefBase& target, bool hasTarget, const Key& key, const std::string& name) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      Entry& e = **it;
      if (e.hasTarget != hasTarget || e.key != key || e.name != name) continue;
      if (hasTarget && !e.target.SameAs(target)) continue;
      e.removed = true;
      entries_.erase(std::next(it).base());
      return true;
    }
    return false;
  }

  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace rt
