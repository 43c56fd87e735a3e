/*
 * Keeps a tree of objects consistent as nodes move, switch on or off and gain components. World
 * placement is not stored: each query combines local values up the parent chain. Activity is
 * cached per object, so changes of flag or parent go through RefreshActive, which updates the
 * subtree and brings components to life. Re-parenting hands a node's ownership from one list to
 * the other through DetachFromParent and AttachTo. Destroy only marks and queues; the runtime
 * holds the queue.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"

namespace rt {

Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
          a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
}

Affine Affine::Inverse() const {
  const float det = a * d - b * c;
  // A collapsed matrix (a scale of 0, say) has no inverse; identity comes back, so points then
  // pass through unconverted.
  if (std::fabs(det) < 1e-12f) return {};
  const float id = 1.0f / det;
  Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
  // The translation is undone after the linear part, so it goes through the inverted matrix: scale
  // 2 with tx 10 gives a = 0.5, tx = -5, and world x 14 maps back to 2.
  r.tx = -(r.a * tx + r.b * ty);
  r.ty = -(r.c * tx + r.d * ty);
  return r;
}

Affine Affine::Compose(Vec2 position, float rotationDeg, Vec2 scale) {
  const float r = rotationDeg * kDegToRad;
  const float cs = std::cos(r), sn = std::sin(r);
  // Scale applies first, then rotation, then the move: at 90 degrees with scale (2, 1), local (1,
  // 0) lands about (0, 2) from the position.
  return {cs * scale.x, -sn * scale.y, sn * scale.x, cs * scale.y, position.x, position.y};
}

Object::Object(Runtime* runtime, std::string name, uint64_t serial)
    : runtime_(runtime), name_(std::move(name)), serial_(serial) {}

Object::~Object() {
  // Children first, then the components, newest first.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void Object::RefreshActive() {
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (!template_ && inScene());
  const bool now = activeSelf_ && parentActive && !template_;
  // Children depend on this object only through this flag, so an unchanged value ends the walk for
  // the whole subtree.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Callbacks may add components or children: walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (now) c->EnsureCreated();
    // EnsureCreated may have changed the list; c is used again only if it still sits in this slot.
    if (i < components_.size() && components_[i].get() == c) c->RefreshLive();
    if (activeInHierarchy_ != now) return;  // a callback switched us again; that call finished the job
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

bool Object::inScene() const {
  const Object* root = this;
  while (root->parent_) root = root->parent_;
  return root->rooted_;
}

void Object::Destroy() {
  if (destroyPending_) return;
  destroyPending_ = true;
  Changed();
  runtime_->QueueDestroy(this);
}

void Object::KeepAcrossScreens() {
  if (parent_) SetParent(nullptr, true);
  kept_ = true;
}

void Object::SetParent(Object* parent, bool keepWorld) {
  // Moving under itself or a descendant would make a cycle, with objects owning each other and
  // parent walks never ending.
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
  if (parent && parent->template_ != template_) return;  // templates and screens don't mix
  Changed();
  // World values are read before detaching, which clears parent_ and would leave only the local
  // ones.
  const Affine world = localToWorld();
  const float worldRot = rotation();
  const float worldZ = position().z;
  std::unique_ptr<Object> self = DetachFromParent();
  AttachTo(parent, std::move(self));
  if (keepWorld) {
    const Affine parentWorld = parent ? parent->localToWorld() : Affine{};
    const Affine local = parentWorld.Inverse() * world;
    // Scale is read back from the matrix: sx is the length of the first column, sy the determinant
    // over sx. For a = -2, d = 3: sx = 2, det = -6, sy = -3, and the flip below turns that into
    // (-2, 3).
    float sx = std::sqrt(local.a * local.a + local.c * local.c);
    const float det = local.a * local.d - local.b * local.c;
    float sy = sx > 1e-12f ? det / sx : 0;
    localPosition_ = {local.tx, local.ty, worldZ - (parent ? parent->position().z : 0)};
    localRotation_ = worldRot - (parent ? parent->rotation() : 0);
    if (det < 0) {  // mirrored: keep the flip on x
      sx = -sx;
      sy = -sy;
    }
    localScale_ = {sx, sy, localScale_.z};
  }
  // Runs last, so component callbacks see the new parent and the final placement.
  RefreshActive();
}

std::unique_ptr<Object> Object::DetachFromParent() {
  auto& siblings = parent_ ? parent_->children_ : runtime_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
  if (it == siblings.end()) return nullptr;  // not attached (being built)
  // Ownership moves out before the erase, which would otherwise delete this object.
  std::unique_ptr<Object> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  rooted_ = false;
  return self;
}

void Object::AttachTo(Object* parent, std::unique_ptr<Object> self) {
  if (!self) return;
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    // A template without a parent stays unrooted, so inScene() is false for its tree.
    rooted_ = !template_;
    runtime_->roots_.push_back(std::move(self));
  }
}

Object* Object::Find(const std::string& name) const {
  for (auto& c : children_) {
    // A child is checked before its own subtree, and that subtree before the next sibling, so a
    // deep match under the first child wins over a later direct child.
    if (c->name_ == name) return c.get();
    if (Object* o = c->Find(name)) return o;
  }
  return nullptr;
}

Object* Object::FindPath(const std::string& path) const {
  const Object* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Object* next = nullptr;
    // Only the first child with a matching name is followed; if the rest of the path fails there,
    // same-named siblings are not tried.
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Object*>(cur);
}

bool Object::IsDescendantOf(const Object* other) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

Affine Object::localToWorld() const {
  Affine m = Affine::Compose(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
  // The parent's matrix stands on the left, so a point passes through the local placement first
  // and the root's last.
  return parent_ ? parent_->localToWorld() * m : m;
}

Vec3 Object::position() const {
  Vec2 p = parent_ ? parent_->TransformPoint(localPosition_.xy()) : localPosition_.xy();
  float z = localPosition_.z;
  for (const Object* o = parent_; o; o = o->parent_) z += o->localPosition_.z;
  return {p, z};
}

void Object::SetPosition(Vec3 world) {
  Changed();
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  Vec2 local = parent_->InverseTransformPoint(world.xy());
  localPosition_ = {local, world.z - parent_->position().z};
}

float Object::rotation() const {
  float r = localRotation_;
  // Angles simply add up; scale, mirroring included, plays no part.
  for (const Object* o = parent_; o; o = o->parent_) r += o->localRotation_;
  return r;
}

void Object::SetRotation(float worldDeg) {
  localRotation_ = worldDeg - (parent_ ? parent_->rotation() : 0);
  Changed();
}

Vec2 Object::lossyScale() const {
  Vec2 s{localScale_.x, localScale_.y};
  // Multiplies per axis and ignores rotation: a child turned 90 degrees under a parent scaled (2,
  // 1) still reports (2, 1).
  for (const Object* o = parent_; o; o = o->parent_) s = {s.x * o->localScale_.x, s.y * o->localScale_.y};
  return s;
}

Component* Object::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  // Components of templates stay dormant: neither registered nor created.
  if (template_) return raw;
  runtime_->Register(raw);
  // On an inactive object creation waits until RefreshActive switches the object on.
  if (activeInHierarchy_) {
    raw->EnsureCreated();
    raw->RefreshLive();
  }
  return raw;
}

void Object::CollectSubtree(std::vector<Object*>& out) {
  // Parents come before their children in the list.
  out.push_back(this);
  for (auto& c : children_) c->CollectSubtree(out);
}

}  // namespace rt
