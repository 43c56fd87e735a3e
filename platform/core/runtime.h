// The runtime: owns the objects of the current screen, the frame loop and its
// clock, the scheduler of delayed calls and routines, the tweens, the store,
// the random source, the settings, the templates and the systems.
//
// One frame (Step):
//   1. clock: real step clamped, game step = real step x time scale (0 while
//      anything holds game time, see TimeHold)
//   2. systems' input step; OnStart of components enabled since the last frame
//   3. systems' physics step (fixed steps; contacts delivered here); OnStart of
//      components the contacts enabled; then OnUpdate of all
//   4. delayed calls that are due, then routines whose wait is over
//   5. tweens
//   6. systems: late, render
//   7. end of frame: destroyed objects and components go, then a screen load asked for
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/key_value_store.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/reachability.h"
#include "platform/core/scheduler.h"
#include "platform/core/settings.h"
#include "platform/core/system.h"
#include "platform/core/template_library.h"
#include "platform/core/time_hold.h"
#include "platform/core/tweens.h"

namespace rt {

struct RuntimeConfig {
  uint64_t seed = 1;
  std::string dataDir;   // saves and logs; empty = store in memory, no log file
  Settings settings;     // already loaded (defaults plus any --settings file)
};

class Runtime {
 public:
  explicit Runtime(RuntimeConfig config = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- objects
  Object* CreateObject(std::string name, Object* parent = nullptr, bool active = true);
  // Deep copy of an object tree (a template or a live object). References
  // inside the tree point at the copies. Placed under `parent` with the
  // original's local placement.
  Object* Instantiate(const Object& original, Object* parent = nullptr);
  Object* FindObject(const std::string& name, bool includeInactive = false) const;
  std::vector<Object*> FindObjectsWithTag(const std::string& tag) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  size_t objectCount() const;

  // --- frame loop
  void Step(float realDelta);
  const Clock& clock() const { return clock_; }
  Clock& mutableClock() { return clock_; }
  // The speed game time runs at while nothing holds it (1 by default). What
  // stops the game for a while takes a TimeHold instead: game time stands
  // still while any hold is left, then runs at this speed again.
  void SetTimeScale(float scale) { timeHolds_->SetSpeed(scale); }
  float timeSpeed() const { return timeHolds_->speed(); }
  const std::shared_ptr<TimeHoldTable>& timeHolds() const { return timeHolds_; }
  bool inFrame() const { return inFrame_; }
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // --- screens
  // Registers a screen by name and build index; `build` creates its objects.
  void RegisterScreen(std::string name, int buildIndex, std::function<void(Runtime&)> build);
  // Loads at the end of the current frame (at once when called outside a frame).
  // While a load is pending, further requests are refused (false) until it has happened.
  bool LoadScreen(const std::string& name);
  bool LoadScreen(int buildIndex);
  const std::string& screenName() const { return screenName_; }
  int screenIndex() const { return screenIndex_; }
  bool screenLoadPending() const { return pendingScreen_ >= 0; }
  int screenLoads() const { return screenLoads_; }

  // --- services
  Scheduler& scheduler() { return scheduler_; }
  Tweens& tweens() { return tweens_; }
  KeyValueStore& store() { return store_; }
  Random& random() { return random_; }
  uint64_t seed() const { return config_.seed; }  // of the run (--seed); other random sources derive from it
  Settings& settings() { return config_.settings; }
  TemplateLibrary& templates() { return *templates_; }
  const std::string& dataDir() const { return config_.dataDir; }

  // --- device
  // Network reachability, read from the setting "network.reachability" (0 none,
  // 1 carrier data, 2 local area network); switchable at run time.
  NetworkReachability reachability() const;
  void SetReachability(NetworkReachability reachability);

  // Systems run in the order they were added and are destroyed in the reverse
  // order (a system may use the ones added before it, up to its destructor).
  // Adding one while the frame loop
  // runs (from a click handler, say) is safe; it joins at the next hook.
  template <class S>
  S* AddSystem(std::unique_ptr<S> system);
  template <class S>
  S* GetSystem() const;

 private:
  friend class Object;
  friend class Component;
  friend class TemplateLibrary;

  struct ScreenEntry {
    std::string name;
    int index;
    std::function<void(Runtime&)> build;
  };

  static constexpr uint64_t kStoreRetryFrames = 120;
  uint64_t NextSerial() { return nextSerial_++; }
  void Register(Component* c);
  void Unregister(Component* c);
  void QueueStart(Component* c);
  void QueueDestroy(Object* o);
  void QueueDestroy(Component* c);
  void RunStarts();
  void RunUpdates();
  void EndOfFrame();
  void DestroyNow(std::vector<Object*> objects, std::vector<Component*> components);
  void SwitchScreen(int entry);
  std::unique_ptr<Object> CloneTree(const Object& src, RefRemap& remap,
                                    std::vector<std::pair<const Object*, Object*>>& pairs,
                                    std::vector<std::shared_ptr<Anchor>>& componentAnchors);

  RuntimeConfig config_;
  Clock clock_;
  std::shared_ptr<TimeHoldTable> timeHolds_ = std::make_shared<TimeHoldTable>(clock_);
  Scheduler scheduler_;
  Tweens tweens_;
  KeyValueStore store_;
  Random random_;
  std::unique_ptr<TemplateLibrary> templates_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> components_;  // creation order; null slots are compacted at the end of a frame
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Object>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<ScreenEntry> screens_;
  std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;
  std::string screenName_;
  int screenIndex_ = -1;
  int pendingScreen_ = -1;
  int screenLoads_ = 0;
  uint64_t nextSerial_ = 1;
  bool inFrame_ = false;
  bool quit_ = false;
  bool tearingDown_ = false;
};

template <class T>
T* Runtime::FindComponent(bool includeInactive) const {
  for (Component* c : components_)
    if (auto* t = dynamic_cast<T*>(c); t && !c->removed() && (includeInactive || c->object().activeInHierarchy()))
      return t;
  return nullptr;
}

template <class T>
std::vector<T*> Runtime::FindComponents(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_) {
    T* t = nullptr;
    // A final component class is known by its type name alone (no cast).
    if constexpr (std::is_final_v<T> && std::is_base_of_v<ComponentOf<T>, T>)
      t = c->TypeName() == ComponentOf<T>::TypeNameOf() ? static_cast<T*>(c) : nullptr;
    else
      t = dynamic_cast<T*>(c);
    if (t && !c->removed() && (includeInactive || c->object().activeInHierarchy())) out.push_back(t);
  }
  return out;
}

template <class S>
S* Runtime::AddSystem(std::unique_ptr<S> system) {
  S* raw = system.get();
  systems_.emplace_back(std::type_index(typeid(S)), std::move(system));
  return raw;
}

template <class S>
S* Runtime::GetSystem() const {
  for (auto& [type, s] : systems_)
    if (type == std::type_index(typeid(S))) return static_cast<S*>(s.get());
  for (auto& [type, s] : systems_)
    if (auto* t = dynamic_cast<S*>(s.get())) return t;
  return nullptr;
}

}  // namespace rt
