/*
 * Drives the object world: builds and copies object trees, advances them frame by frame, and tears
 * them down. Step sets the clock, then passes control through input, starts, physics, a second
 * round of starts, updates, routines, tweens, late work and rendering. Removal is deferred:
 * requests gather in queues that EndOfFrame empties through DestroyNow, after which a pending
 * screen change is carried out. Objects are owned by their trees; the flat component list holds
 * plain pointers, whose slots are blanked on removal and compacted between passes, so loops over
 * it can keep their indexes.
 */
#include "platform/core/runtime.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/log.h"

namespace rt {

// The seed is read from the member because the parameter has been moved from by then, so config_
// has to be initialised before random_.
Runtime::Runtime(RuntimeConfig config)
    : config_(std::move(config)), random_(config_.seed), templates_(std::make_unique<TemplateLibrary>(*this)) {
  // The clock's own values serve as fallbacks for settings that are absent.
  clock_.fixedDeltaTime = config_.settings.Float("physics.fixedStep", clock_.fixedDeltaTime);
  clock_.maxDeltaTime = config_.settings.Float("time.maxDelta", clock_.maxDeltaTime);
  // With an empty data folder the store is not opened. A failure to create the folder doesn't
  // throw, and opening is still attempted.
  if (!config_.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(config_.dataDir, ec);
    store_.Open(config_.dataDir + "/progress.db", config_.settings.Float("store.busySeconds", 2.0f));
  }
}

Runtime::~Runtime() {
  tearingDown_ = true;
  // Everything goes, kept objects too, with their disable and destroy steps.
  std::vector<Object*> all;
  // A separate list is needed because DestroyNow detaches each root while it works.
  for (auto& r : roots_) all.push_back(r.get());
  DestroyNow(all, {});
  templates_.reset();
  // Systems go in the reverse order of their adding, since a later one may use
  // an earlier one (the ad client's presenter draws with the render system)
  // and never the other way round; each leaves the list before it is
  // destroyed, so what it asks for on its way out is still all there.
  while (!systems_.empty()) {
    std::unique_ptr<System> last = std::move(systems_.back().second);
    systems_.pop_back();
    last.reset();
  }
}

Object* Runtime::CreateObject(std::string name, Object* parent, bool active) {
  auto o = std::unique_ptr<Object>(new Object(this, std::move(name), NextSerial()));
  Object* raw = o.get();
  raw->activeSelf_ = active;
  // A child made inside a template tree becomes part of the template, so it has to be marked
  // before it is attached and its activity worked out.
  if (parent) raw->template_ = parent->template_;
  raw->AttachTo(parent, std::move(o));
  raw->RefreshActive();
  return raw;
}

// Counts inactive objects too, over the trees in the root list.
size_t Runtime::objectCount() const {
  size_t n = 0;
  std::function<void(const Object&)> count = [&](const Object& o) {
    ++n;
    for (size_t i = 0; i < o.childCount(); ++i) count(*o.child(i));
  };
  for (auto& r : roots_) count(*r);
  return n;
}

// Copies objects parent first, without their components, but makes an anchor for each component
// copy in advance. A root with two components and a child with one gives two pairs and three
// anchors: 0 and 1 for the root, 2 for the child. The kept, template and pending-destroy flags are
// not carried over.
std::unique_ptr<Object> Runtime::CloneTree(const Object& src, RefRemap& remap,
                                           std::vector<std::pair<const Object*, Object*>>& pairs,
                                           std::vector<std::shared_ptr<Anchor>>& componentAnchors) {
  auto o = std::unique_ptr<Object>(new Object(this, src.name_, NextSerial()));
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->localPosition_ = src.localPosition_;
  o->localRotation_ = src.localRotation_;
  o->localScale_ = src.localScale_;
  remap.Map(src.anchor().get(), o->anchor());
  pairs.emplace_back(&src, o.get());
  for (auto& c : src.components_) {
    if (c->removed()) continue;
    auto a = std::make_shared<Anchor>();
    remap.Map(c->anchor().get(), a);
    componentAnchors.push_back(a);
  }
  for (auto& ch : src.children_) {
    auto copy = CloneTree(*ch, remap, pairs, componentAnchors);
    copy->parent_ = o.get();
    o->children_.push_back(std::move(copy));
  }
  return o;
}

// Works in two passes: the whole tree is mapped first, then the components are cloned. A component
// may refer to an object or component further along in the tree, and that reference can be
// retargeted only if the mapping is already complete.
Object* Runtime::Instantiate(const Object& original, Object* parent) {
  RefRemap remap;
  std::vector<std::pair<const Object*, Object*>> pairs;
  std::vector<std::shared_ptr<Anchor>> anchors;
  std::unique_ptr<Object> root = CloneTree(original, remap, pairs, anchors);
  // Components are copied with the remap active, so their references land on the copies.
  size_t next = 0;
  for (auto& [src, dst] : pairs) {
    for (auto& c : src->components_) {
      // This must skip the same components as CloneTree does, or next would fall out of step and
      // components would adopt each other's anchors.
      if (c->removed()) continue;
      std::unique_ptr<Component> copy = c->Clone();
      // References cloned earlier may already hold this anchor; adopting it makes them resolve to
      // the copy. Until then they read as empty.
      copy->AdoptAnchor(anchors[next++]);
      copy->object_ = dst;
      // The clone takes these flags from an original that may be running, so they are cleared for
      // the copy to go through its own creation and start.
      copy->created_ = copy->live_ = copy->started_ = copy->startQueued_ = false;
      Register(copy.get());
      dst->components_.push_back(std::move(copy));
    }
  }
  Object* raw = root.get();
  if (parent && parent->template_) {
    // Copying into a template: everything stays dormant.
    std::vector<Object*> sub;
    raw->CollectSubtree(sub);
    for (Object* o : sub) {
      o->template_ = true;
      // Leaving the component list keeps RunUpdates from reaching components of a template.
      for (auto& c : o->components_) Unregister(c.get());
    }
  }
  raw->AttachTo(parent, std::move(root));
  raw->RefreshActive();
  return raw;
}

// Returns the first match, parents before children and roots in list order. Unless inactive
// objects are included, an inactive object hides its whole subtree.
Object* Runtime::FindObject(const std::string& name, bool includeInactive) const {
  std::function<Object*(Object&)> find = [&](Object& o) -> Object* {
    if (!includeInactive && !o.activeInHierarchy()) return nullptr;
    if (o.name() == name) return &o;
    for (size_t i = 0; i < o.childCount(); ++i)
      if (Object* f = find(*o.child(i))) return f;
    return nullptr;
  };
  for (auto& r : roots_)
    if (Object* f = find(*r)) return f;
  return nullptr;
}

std::vector<Object*> Runtime::FindObjectsWithTag(const std::string& tag) const {
  std::vector<Object*> out;
  std::function<void(Object&)> find = [&](Object& o) {
    if (!o.activeInHierarchy()) return;
    if (o.tag() == tag) out.push_back(&o);
    for (size_t i = 0; i < o.childCount(); ++i) find(*o.child(i));
  };
  for (auto& r : roots_) find(*r);
  return out;
}

void Runtime::Register(Component* c) { components_.push_back(c); }

// The slot is blanked, not erased, because this can run inside RunUpdates: removing B from A, B, C
// leaves A, null, C, and C keeps its index. The component's routines are stopped even if it has no
// slot.
void Runtime::Unregister(Component* c) {
  // Newest components are the likeliest to go first.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it)
    if (*it == c) {
      *it = nullptr;
      break;
    }
  scheduler_.StopAll(c);
}

// The queues hold weak references, so an entry whose target dies before its turn reads as null and
// is skipped.
void Runtime::QueueStart(Component* c) { startQueue_.emplace_back(c); }
void Runtime::QueueDestroy(Object* o) { destroyObjects_.emplace_back(o); }
void Runtime::QueueDestroy(Component* c) { destroyComponents_.emplace_back(c); }

void Runtime::Step(float realDelta) {
  inFrame_ = true;
  // Negative deltas become 0 and long ones are cut, so real time here can lag behind the wall
  // clock. With a limit of 0.1 and a time scale of 0.5, a delta of 0.3 advances real time by 0.1
  // and game time by 0.05.
  const float real = std::clamp(realDelta, 0.0f, clock_.maxDeltaTime);
  clock_.unscaledDeltaTime = real;
  clock_.deltaTime = real * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  clock_.realTime += real;

  // The system loops go by index and reread the size, so a system appended by a callback doesn't
  // invalidate the loop and is reached in the same pass.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnInput(*this);
  // New components start before the physics step, so the contacts of their
  // first step find them set up; those enabled by contacts start right after.
  RunStarts();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnPhysics(*this);
  RunStarts();
  RunUpdates();
  scheduler_.Run(clock_);
  tweens_.Update(clock_);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnLate(*this);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnRender(*this);
  EndOfFrame();
  ++clock_.frameCount;
  // A save that could not take writes is tried again every couple of seconds
  // of frames, between frames, where no group of writes is open.
  if (store_.waitingForFile() && clock_.frameCount % kStoreRetryFrames == 0 && !store_.inTransaction())
    store_.TryAgain();
  inFrame_ = false;
}

void Runtime::RunStarts() {
  // Starts may enable further components; they start in this pass too.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    // Cleared before the checks, so a component skipped here because it is not live can be queued
    // again later.
    c->startQueued_ = false;
    if (c->started_ || !c->live_ || c->object_->destroyPending()) continue;
    // Set before the call, so a repeated queue entry cannot start the component twice.
    c->started_ = true;
    c->OnStart();
  }
  startQueue_.clear();
}

void Runtime::RunUpdates() {
  // The count is fixed up front: components registered during this pass wait for a later frame.
  // Indexing also survives the list growing.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->started_) c->OnUpdate();
  }
}

// Weak references are used throughout because the callbacks may destroy things on these lists. All
// OnDisable calls come before the first OnDestroy. A component listed both by itself and through
// its tree is handled once, thanks to the live_ and destroyed_ flags.
void Runtime::DestroyNow(std::vector<Object*> objects, std::vector<Component*> components) {
  // 1. everything that is going stops being live (OnDisable), 2. OnDestroy, 3. memory.
  std::vector<Ref<Object>> trees;
  std::vector<Ref<Component>> dying;
  for (Object* o : objects) {
    trees.emplace_back(o);
    std::vector<Object*> sub;
    o->CollectSubtree(sub);
    for (Object* s : sub)
      for (auto& c : s->components_) dying.emplace_back(c.get());
  }
  for (Component* c : components) dying.emplace_back(c);

  for (auto& r : dying)
    if (Component* c = r.get(); c && c->live_) {
      c->live_ = false;
      scheduler_.StopAll(c);
      c->OnDisable();
    }
  for (auto& r : dying)
    if (Component* c = r.get(); c && !c->destroyed_) {
      c->destroyed_ = true;
      // Stops routines again, since OnDisable may have started some after the first stop.
      scheduler_.StopAll(c);
      if (c->created_) c->OnDestroy();
    }
  for (auto& r : trees)
    if (Object* o = r.get()) {
      o->activeInHierarchy_ = false;
      std::unique_ptr<Object> self = o->DetachFromParent();
      self.reset();
    }
  // Components that went with their tree now read as null; what remains are those removed singly
  // from an object that stays, which are erased from their owner.
  for (auto& r : dying) {
    Component* c = r.get();
    if (!c || !c->removed_) continue;
    Object* o = c->object_;
    auto it = std::find_if(o->components_.begin(), o->components_.end(), [&](auto& p) { return p.get() == c; });
    if (it != o->components_.end()) o->components_.erase(it);
  }
}

void Runtime::EndOfFrame() {
  // Destroy steps may destroy more; keep going until nothing is left.
  for (int round = 0; round < 16 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
    std::vector<Object*> objects;
    std::vector<Component*> comps;
    for (auto& r : destroyObjects_)
      if (Object* o = r.get()) {
        // A tree whose ancestor is going too is handled with it.
        bool covered = false;
        for (auto& other : destroyObjects_)
          if (other.get() && other.get() != o && o->IsDescendantOf(other.get())) covered = true;
        if (!covered) objects.push_back(o);
      }
    for (auto& r : destroyComponents_)
      if (Component* c = r.get()) comps.push_back(c);
    // Emptied before DestroyNow, so that requests made by its callbacks land in the next round
    // instead of being wiped.
    destroyObjects_.clear();
    destroyComponents_.clear();
    DestroyNow(objects, comps);
  }
  std::erase(components_, nullptr);
  if (pendingScreen_ >= 0) {
    int entry = pendingScreen_;
    // Reset before the switch; resetting it afterwards would erase a request made while the new
    // screen is being built.
    pendingScreen_ = -1;
    SwitchScreen(entry);
  }
}

void Runtime::RegisterScreen(std::string name, int buildIndex, std::function<void(Runtime&)> build) {
  screens_.push_back({std::move(name), buildIndex, std::move(build)});
}

// 0 or less means not reachable and 1 means carrier data; other values, such as 2 or 7, and a
// missing setting count as local network.
NetworkReachability Runtime::reachability() const {
  const int value = config_.settings.Int("network.reachability", static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork));
  if (value <= 0) return NetworkReachability::NotReachable;
  return value == 1 ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Runtime::SetReachability(NetworkReachability reachability) {
  config_.settings.Set("network.reachability", static_cast<int>(reachability));
}

bool Runtime::LoadScreen(const std::string& name) {
  for (size_t i = 0; i < screens_.size(); ++i)
    if (screens_[i].name == name) {
      if (screenLoadPending()) return false;  // the first request of a frame stands
      // Holds the position in screens_, not the build index.
      pendingScreen_ = static_cast<int>(i);
      // Outside a frame the switch happens at once, so the new screen is built before this
      // returns; queued destroys are carried out first.
      if (!inFrame_) EndOfFrame();
      return true;
    }
  Log::Write("Screen '" + name + "' is not registered");
  return false;
}

bool Runtime::LoadScreen(int buildIndex) {
  for (size_t i = 0; i < screens_.size(); ++i)
    if (screens_[i].index == buildIndex) {
      if (screenLoadPending()) return false;  // the first request of a frame stands
      pendingScreen_ = static_cast<int>(i);
      if (!inFrame_) EndOfFrame();
      return true;
    }
  Log::Write("No screen at build index " + std::to_string(buildIndex));
  return false;
}

// While the old screen is torn down and the systems are told, the name and index are still the old
// ones; build already sees the new ones. Kept roots stay in place throughout.
void Runtime::SwitchScreen(int entry) {
  std::vector<Object*> leaving;
  for (auto& r : roots_)
    if (!r->kept_) leaving.push_back(r.get());
  DestroyNow(leaving, {});
  std::erase(components_, nullptr);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnScreenUnloaded(*this);
  screenName_ = screens_[entry].name;
  screenIndex_ = screens_[entry].index;
  ++screenLoads_;
  screens_[entry].build(*this);
}

}  // namespace rt
