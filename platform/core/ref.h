// Lifetime anchors and weak references.
//
// Every object and component of the runtime is a `Living`: it owns an anchor
// that outlives it. A `Ref<T>` holds the anchor weakly, so it reads as empty
// once its target has been destroyed. Delayed calls, routines, tweens and event
// entries hold Refs, which is how a callback into a destroyed component is
// dropped instead of dangling.
//
// While a template is being instantiated, a `RefRemap` is active on the thread:
// copying a Ref then retargets it from a template object to that object's copy,
// so references inside a copied tree point at the copies.
#pragma once

#include <memory>
#include <type_traits>
#include <unordered_map>

namespace rt {

class Living;

struct Anchor {
  Living* target = nullptr;
};

class Living {
 public:
  Living() : anchor_(std::make_shared<Anchor>(Anchor{this})) {}
  Living(const Living&) : Living() {}
  Living& operator=(const Living&) { return *this; }
  virtual ~Living() { anchor_->target = nullptr; }

  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

 protected:
  friend class Runtime;
  // Takes over an anchor made in advance (template instantiation).
  void AdoptAnchor(std::shared_ptr<Anchor> anchor) {
    anchor_->target = nullptr;
    anchor_ = std::move(anchor);
    anchor_->target = this;
  }

 private:
  std::shared_ptr<Anchor> anchor_;
};

// Maps template anchors to the anchors of their copies while a tree is copied.
class RefRemap {
 public:
  RefRemap() : previous_(current_) { current_ = this; }
  ~RefRemap() { current_ = previous_; }
  RefRemap(const RefRemap&) = delete;
  RefRemap& operator=(const RefRemap&) = delete;

  void Map(const Anchor* from, std::shared_ptr<Anchor> to) { map_[from] = std::move(to); }
  std::shared_ptr<Anchor> Find(const Anchor* from) const {
    auto it = map_.find(from);
    return it == map_.end() ? nullptr : it->second;
  }
  static RefRemap* Current() { return current_; }

 private:
  std::unordered_map<const Anchor*, std::shared_ptr<Anchor>> map_;
  RefRemap* previous_;
  static inline thread_local RefRemap* current_ = nullptr;
};

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Living* target) {
    if (target) anchor_ = target->anchor();
  }
  RefBase(const RefBase& other) : anchor_(Remapped(other.anchor_)) {}
  RefBase& operator=(const RefBase& other) {
    anchor_ = Remapped(other.anchor_);
    return *this;
  }
  RefBase(RefBase&&) = default;
  RefBase& operator=(RefBase&&) = default;

  Living* living() const {
    auto a = anchor_.lock();
    return a ? a->target : nullptr;
  }
  // Same target (or both empty/dead targets of the same anchor).
  bool SameAs(const RefBase& o) const { return !anchor_.owner_before(o.anchor_) && !o.anchor_.owner_before(anchor_); }
  const std::weak_ptr<Anchor>& weak() const { return anchor_; }

 private:
  static std::weak_ptr<Anchor> Remapped(const std::weak_ptr<Anchor>& a) {
    if (RefRemap* remap = RefRemap::Current()) {
      if (auto s = a.lock()) {
        if (auto to = remap->Find(s.get())) return to;
      }
    }
    return a;
  }
  std::weak_ptr<Anchor> anchor_;
};

// Weak reference to a runtime object or component. Empty once the target is gone.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(target) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : RefBase(other) {}

  T* get() const { return static_cast<T*>(living()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
};

}  // namespace rt
