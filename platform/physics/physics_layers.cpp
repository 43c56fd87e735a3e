#include "platform/physics/physics_layers.h"

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace rt {

namespace {
bool InRange(int layer) { return layer >= 0 && layer < PhysicsLayers::kMaxLayers; }
}  // namespace

PhysicsLayers::PhysicsLayers() : names_{"Default"} { mask_.fill(~0u); }

PhysicsLayers::PhysicsLayers(const Settings& settings) {
  mask_.fill(~0u);
  for (const std::string& name : settings.StringList("physics.layers")) {
    if (count() == kMaxLayers) {
      Log::Write("physics.layers: more than 32 layers, '" + name + "' and later ones are left out");
      break;
    }
    names_.push_back(name);
  }
  if (names_.empty()) names_.push_back("Default");

  const DataNode matrix = settings.Node("physics.matrix");
  // allowed[i]: the layers that layer i accepts (all, unless it is listed).
  std::array<uint32_t, kMaxLayers> allowed;
  allowed.fill(~0u);
  for (const std::string& key : matrix.Keys()) {
    const int row = IndexOf(key);
    if (row < 0) {
      Log::Write("physics.matrix: no layer named '" + key + "'");
      continue;
    }
    const DataNode list = matrix[key];
    uint32_t bits = 0;
    for (size_t i = 0; i < list.Size(); ++i) {
      const std::string other = list.At(i).AsString();
      const int col = IndexOf(other);
      if (col < 0) {
        Log::Write("physics.matrix." + key + ": no layer named '" + other + "'");
        continue;
      }
      bits |= 1u << col;
    }
    allowed[row] = bits;
  }
  for (int a = 0; a < kMaxLayers; ++a)
    for (int b = 0; b < kMaxLayers; ++b) {
      const bool collide = ((allowed[a] >> b) & 1u) && ((allowed[b] >> a) & 1u);
      if (!collide) mask_[a] &= ~(1u << b);
    }
}

int PhysicsLayers::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

const std::string& PhysicsLayers::Name(int index) const {
  static const std::string none;
  return index >= 0 && index < count() ? names_[index] : none;
}

bool PhysicsLayers::Collide(int a, int b) const { return InRange(a) && InRange(b) && ((mask_[a] >> b) & 1u); }

void PhysicsLayers::SetCollide(int a, int b, bool collide) {
  if (!InRange(a) || !InRange(b)) return;
  if (collide) {
    mask_[a] |= 1u << b;
    mask_[b] |= 1u << a;
  } else {
    mask_[a] &= ~(1u << b);
    mask_[b] &= ~(1u << a);
  }
}

uint32_t PhysicsLayers::Mask(int layer) const { return InRange(layer) ? mask_[layer] : 0u; }

int LayerIndex(const Settings& settings, const std::string& name) {
  const std::vector<std::string> names = settings.StringList("physics.layers");
  for (size_t i = 0; i < names.size() && i < PhysicsLayers::kMaxLayers; ++i)
    if (names[i] == name) return static_cast<int>(i);
  if (names.empty() && name == "Default") return 0;
  return -1;
}

}  // namespace rt
