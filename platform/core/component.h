// Base class of every behaviour attached to an object.
//
// Life cycle, in the order the runtime calls it:
//   OnCreate   once, when the object is first active in the hierarchy
//   OnEnable   each time the component becomes active and enabled
//   OnStart    once, before its first OnUpdate
//   OnUpdate   once per frame while active and enabled
//   OnDisable  each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy  once, when its object or the component itself is destroyed
// Physics contacts and clicks arrive through the On...Contact steps and the
// interface layer's click lists.
//
// Routines and delayed calls started by a component stop when it is disabled
// or destroyed; tweens and event entries aimed at it are dropped once it is gone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace rt {

class Object;
class Runtime;
class Collider;
struct Clock;
class KeyValueStore;
class Random;
class Settings;

// What a physics contact tells the components of both objects.
struct Contact {
  Collider* other = nullptr;     // the other object's collider
  Object* otherObject = nullptr;  // its object
  std::string otherTag;
  std::string otherName;
};

class Component : public Living {
 public:
  Component() = default;
  Component(const Component& o) : Living(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Object& object() const { return *object_; }
  // False only inside the `init` step of AddComponent, before the component joins its object.
  bool attached() const { return object_ != nullptr; }
  Runtime& runtime() const;
  const Clock& time() const;
  KeyValueStore& store() const;
  Random& random() const;
  const Settings& settings() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  bool started() const { return started_; }
  // Set once Destroy() was asked for this component alone.
  bool removed() const { return removed_; }
  // Removes this component at the end of the frame; the object stays.
  // OnDestroyRequested runs at once, for components that must let go of
  // something immediately (a body leaving the physics world).
  void Destroy();
  virtual void OnDestroyRequested() {}

  // Deep copy for template instantiation; ComponentOf<T> provides it.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Registered type name (for data files and diagnostics).
  virtual const char* TypeName() const = 0;

  // --- life cycle (override what you need)
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // --- physics contacts, delivered after the physics step
  virtual void OnTriggerEnter(const Contact&) {}
  virtual void OnTriggerExit(const Contact&) {}
  virtual void OnCollisionEnter(const Contact&) {}

  // --- timing on the frame loop
  // Runs `step` after `seconds` of game time, under `name` (CancelInvoke(name)).
  void Invoke(std::string name, float seconds, std::function<void()> step);
  void CancelInvoke(const std::string& name);
  bool IsInvoking(const std::string& name) const;
  // Runs a routine until its first wait; the runtime resumes it later.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

 protected:
  template <class T>
  T* GetComponent() const;

 private:
  friend class Object;
  friend class Runtime;
  void RefreshLive();  // recompute live_ and fire OnEnable / OnDisable
  void EnsureCreated();

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool removed_ = false;
  bool destroyed_ = false;  // OnDestroy has run
};

// CRTP helper: gives a component its Clone() and TypeName().
//   class Spinner : public rt::ComponentOf<Spinner> { ... };
template <class T>
class ComponentOf : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
  const char* TypeName() const override { return TypeNameOf(); }
  static const char* TypeNameOf();
};

template <class T>
const char* ComponentOf<T>::TypeNameOf() {
  // The demangled name is not needed for behaviour; the registry keeps the
  // names used in data files. This is the compiler's view, for diagnostics.
  return typeid(T).name();
}

}  // namespace rt

#include "platform/core/object.h"

namespace rt {
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
}  // namespace rt
