/*
 * Keeps a symmetric table of which layers may touch: one 64-bit mask per layer, where bit b of
 * mask_[a] stands for the pair. The settings constructor reads the names first, because matrix
 * rows and columns are resolved to indices through them, and then merges both directions into the
 * masks. Touch and SetTouch work on those masks alone.
 */
#include "platform/physics/physics_layers.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace rt {

namespace {
bool InRange(int layer) { return layer >= 0 && layer < PhysicsLayers::kMaxLayers; }
}  // namespace

PhysicsLayers::PhysicsLayers() : names_{"Default"} { std::fill(std::begin(mask_), std::end(mask_), ~0ull); }

PhysicsLayers::PhysicsLayers(const Settings& settings) : PhysicsLayers() {
  std::vector<std::string> names = settings.StringList("physics.layers");
  if (names.size() > kMaxLayers) {
    Log::Write("physics.layers: more than 64 layers; '" + names[kMaxLayers] + "' and later ones are left out");
    names.resize(kMaxLayers);
  }
  if (!names.empty()) names_ = std::move(names);

  const DataNode matrix = settings.Node("physics.matrix");
  // allowed[i]: the layers that layer i lets touch it (all, unless it is listed).
  uint64_t allowed[kMaxLayers];
  std::fill(std::begin(allowed), std::end(allowed), ~0ull);
  auto find = [&](const std::string& name) {
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
  };
  for (const std::string& key : matrix.Keys()) {
    const int row = find(key);
    if (row < 0) {
      Log::Write("physics.matrix: no layer named '" + key + "'");
      continue;
    }
    const DataNode list = matrix[key];
    // Starting from zero means a layer listed with an empty list touches nothing, not even itself.
    uint64_t bits = 0;
    for (size_t i = 0; i < list.Size(); ++i) {
      const std::string other = list.At(i).AsString();
      const int col = find(other);
      if (col < 0) {
        Log::Write("physics.matrix." + key + ": no layer named '" + other + "'");
        continue;
      }
      bits |= 1ull << col;
    }
    allowed[row] = bits;
  }
  // Either side can veto a pair. If layer 0 lists only layer 1 and no other layer is listed,
  // allowed[0] is 2 and the rest are all ones: 0-1 stays, while 0-2 is cleared in both masks.
  for (int a = 0; a < kMaxLayers; ++a)
    for (int b = 0; b < kMaxLayers; ++b)
      if (!((allowed[a] >> b) & 1u) || !((allowed[b] >> a) & 1u)) mask_[a] &= ~(1ull << b);
}

int PhysicsLayers::IndexOf(const std::string& name) const {
  auto it = std::find(names_.begin(), names_.end(), name);
  return it == names_.end() ? 0 : static_cast<int>(it - names_.begin());
}

const std::string& PhysicsLayers::Name(int index) const {
  static const std::string none;
  return index >= 0 && index < static_cast<int>(names_.size()) ? names_[static_cast<size_t>(index)] : none;
}

bool PhysicsLayers::Touch(int a, int b) const {
  // The range check must come first, since shifting a 64-bit value by a negative count or by 64
  // and more is undefined.
  if (!InRange(a) || !InRange(b)) return true;
  return (mask_[a] >> b) & 1u;
}

void PhysicsLayers::SetTouch(int a, int b, bool touch) {
  if (!InRange(a) || !InRange(b)) return;
  if (touch) {
    mask_[a] |= 1ull << b;
    mask_[b] |= 1ull << a;
  } else {
    mask_[a] &= ~(1ull << b);
    mask_[b] &= ~(1ull << a);
  }
}

int PhysicsLayers::IndexOf(const Settings& settings, const std::string& name) {
  const std::vector<std::string> names = settings.StringList("physics.layers");
  auto it = std::find(names.begin(), names.end(), name);
  // A name at position 64 or later gives 0 too, matching the constructor, which cuts the list
  // there.
  return it == names.end() || it - names.begin() >= kMaxLayers ? 0 : static_cast<int>(it - names.begin());
}

}  // namespace rt
