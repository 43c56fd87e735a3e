// Physics layers by name, from the settings: "physics.layers" lists up to 64
// names (the index of a name is the layer an object carries), and
// "physics.matrix" says which layers touch which:
//
//   "matrix": { "Layer1": ["Layer1", "BoardItems"], ... }
//
// A layer listed there touches only the layers in its list; a layer not
// listed touches every layer. Two layers touch when each allows the other.
// Triggers follow the same table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class Settings;

class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 64;

  PhysicsLayers() = default;
  explicit PhysicsLayers(const Settings& settings);

  // Index of a layer name; 0 (the first layer) for a name that is not defined.
  int IndexOf(const std::string& name) const;
  const std::string& Name(int index) const;
  bool Touch(int a, int b) const;
  size_t count() const { return names_.size(); }

  // Convenience for game code that has the settings at hand.
  static int IndexOf(const Settings& settings, const std::string& name);

 private:
  std::vector<std::string> names_;
  uint64_t mask_[kMaxLayers] = {};
};

}  // namespace rt
