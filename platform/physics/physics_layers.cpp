#include "platform/physics/physics_layers.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace rt {

PhysicsLayers::PhysicsLayers(const Settings& settings) {
  names_ = settings.StringList("physics.layers");
  if (names_.empty()) names_.push_back("Default");
  if (names_.size() > kMaxLayers) {
    Log::Write("Physics: more than 64 layers in the settings; the rest are ignored");
    names_.resize(kMaxLayers);
  }
  for (int i = 0; i < kMaxLayers; ++i) mask_[i] = ~0ull;
  DataNode matrix = settings.Node("physics.matrix");
  for (const std::string& layer : matrix.Keys()) {
    auto it = std::find(names_.begin(), names_.end(), layer);
    if (it == names_.end()) {
      Log::Write("Physics: matrix names unknown layer '" + layer + "'");
      continue;
    }
    uint64_t allowed = 0;
    DataNode list = matrix[layer];
    for (size_t k = 0; k < list.Size(); ++k) {
      std::string other = list.At(k).AsString();
      auto o = std::find(names_.begin(), names_.end(), other);
      if (o == names_.end()) {
        Log::Write("Physics: matrix entry of '" + layer + "' names unknown layer '" + other + "'");
        continue;
      }
      allowed |= 1ull << (o - names_.begin());
    }
    mask_[it - names_.begin()] = allowed;
  }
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
  if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return true;
  return (mask_[a] >> b & 1) && (mask_[b] >> a & 1);
}

int PhysicsLayers::IndexOf(const Settings& settings, const std::string& name) {
  auto names = settings.StringList("physics.layers");
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? 0 : static_cast<int>(it - names.begin());
}

}  // namespace rt
