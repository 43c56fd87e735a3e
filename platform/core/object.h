// A runtime object: a named node of a screen's tree with a transform, an
// active flag and components.
//
// Objects are created by the runtime (Runtime::CreateObject) or by
// instantiating a template, and owned by their parent (root objects by the
// runtime). Destroy() takes effect at the end of the frame; SetActive(false)
// takes effect at once and disables every component below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {

class Component;
class Runtime;

// 2D affine placement: world = M * local.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1;  // columns (a, c) and (b, d): x' = a*x + b*y + tx
  float tx = 0, ty = 0;

  Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
  Affine operator*(const Affine& o) const;
  Affine Inverse() const;
  static Affine Compose(Vec2 position, float rotationDeg, Vec2 scale);
};

class Object : public Living {
 public:
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // --- identity
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  // Physics layer index (see the physics layer table in settings); 0 = default.
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    layer_ = layer;
    Changed();
  }
  // Creation order of the object, unique within a run.
  uint64_t serial() const { return serial_; }
  Runtime& runtime() const { return *runtime_; }

  // --- activity
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyPending() const { return destroyPending_; }
  // Ends the object (and its subtree) at the end of the frame.
  void Destroy();
  // Root objects marked so survive screen loads; a child is moved to the root first.
  void KeepAcrossScreens();
  bool keptAcrossScreens() const { return kept_; }
  // True for the dormant trees held by the template library.
  bool isTemplate() const { return template_; }

  // --- hierarchy
  Object* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Object* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Re-parents, keeping the world placement when keepWorld is true. nullptr = root.
  void SetParent(Object* parent, bool keepWorld = true);
  // Depth-first search of the subtree below this object (not this object).
  Object* Find(const std::string& name) const;
  // A child found by a slash-separated path of names ("Panel/Title").
  Object* FindPath(const std::string& path) const;
  bool IsDescendantOf(const Object* other) const;

  // --- transform
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
  }
  float localRotation() const { return localRotation_; }  // degrees, counter-clockwise
  void SetLocalRotation(float deg) {
    localRotation_ = deg;
    Changed();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
  }
  Vec3 position() const;  // world; z is the sum of the local z values
  void SetPosition(Vec3 world);
  float rotation() const;  // world, degrees
  void SetRotation(float worldDeg);
  Vec2 lossyScale() const;
  Affine localToWorld() const;
  Vec2 TransformPoint(Vec2 local) const { return localToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return localToWorld().Inverse().Apply(world); }

  // Counts every change to any object's placement, parent or layer and every
  // Destroy() asked for (objects and components). A system that mirrors the
  // objects (physics) compares it with the count it last saw to skip looking
  // at everything when nothing changed. Frame-loop thread only.
  static uint64_t changeCount() { return changeCount_; }
  // The same count, of changes to watched objects only: those a system
  // mirrors (physics marks every object of a body's or collider's chain). An
  // object moving that nothing mirrors (an interface label) leaves it alone.
  static uint64_t watchedChangeCount() { return watchedChangeCount_; }
  // The object of watched change number n (counted from 0), while it is one
  // of the last kWatchedLog; null before that. The object may be gone: the
  // pointer is for looking up, not for reading.
  static constexpr uint64_t kWatchedLog = 1024;
  static const Object* WatchedChange(uint64_t n) {
    return n < watchedChangeCount_ && watchedChangeCount_ - n <= kWatchedLog ? watchedLog_[n % kWatchedLog] : nullptr;
  }
  // Marks the object watched for the rest of its life (copies start unwatched).
  void Watch() const { watched_ = true; }
  bool watched() const { return watched_; }

  // --- components
  // Adds a component. If the object is active in the hierarchy the component's
  // creation and enabling steps run before this returns; `init` runs first, so
  // a component can be configured before it comes to life.
  template <class T, class Init>
  T* AddComponent(Init&& init);
  template <class T>
  T* AddComponent() {
    return AddComponent<T>([](T&) {});
  }
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its children depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Runtime;
  friend class Component;
  friend class TemplateLibrary;
  Object(Runtime* runtime, std::string name, uint64_t serial);

  Component* Attach(std::unique_ptr<Component> c);
  void RefreshActive();  // recompute activeInHierarchy_ for the subtree and fire transitions
  std::unique_ptr<Object> DetachFromParent();
  void AttachTo(Object* parent, std::unique_ptr<Object> self);
  void CollectSubtree(std::vector<Object*>& out);
  bool inScene() const;  // the root of this tree is one of the screen's roots
  template <class F>
  void VisitDepthFirst(bool includeInactive, F&& f) const;

  static inline uint64_t changeCount_ = 0;
  static inline uint64_t watchedChangeCount_ = 0;
  mutable bool watched_ = false;
  static inline const Object* watchedLog_[kWatchedLog] = {};
  void Changed() {
    ++changeCount_;
    if (watched_) watchedLog_[watchedChangeCount_++ % kWatchedLog] = this;
  }

  Runtime* runtime_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  uint64_t serial_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool kept_ = false;
  bool template_ = false;
  bool rooted_ = false;  // in the runtime's root list
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
};

}  // namespace rt

#include "platform/core/component.h"

namespace rt {

template <class T, class Init>
T* Object::AddComponent(Init&& init) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from rt::Component");
  auto c = std::make_unique<T>();
  T* raw = c.get();
  init(*raw);
  Attach(std::move(c));
  return raw;
}

template <class T>
T* Object::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed()) out.push_back(t);
  return out;
}

template <class F>
void Object::VisitDepthFirst(bool includeInactive, F&& f) const {
  // Dormant template trees count as active where their own flags say so.
  if (!includeInactive && !(template_ ? activeSelf_ : activeInHierarchy_)) return;
  if (f(*this)) return;
  for (auto& ch : children_) ch->VisitDepthFirst(includeInactive, f);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitDepthFirst(includeInactive, [&](const Object& o) {
    if (!found) found = o.GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  VisitDepthFirst(includeInactive, [&](const Object& o) {
    for (T* t : o.GetComponents<T>()) out.push_back(t);
    return false;
  });
  return out;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace rt
