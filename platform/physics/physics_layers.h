// Physics layers by name, from the settings: "physics.layers" lists up to 64
// names (the index of a name is the layer an object carries, Object::layer()),
// and "physics.matrix" says which layers touch which:
//
//   "matrix": { "Layer1": ["Layer1", "BoardItems"], ... }
//
// A layer listed there touches only the layers in its list; a layer not
// listed touches every layer. Two layers touch when each allows the other, so
// the lists need not repeat each other and their order does not matter.
// Triggers follow the same table. Without "layers" there is one layer,
// "Default"; without "matrix" everything touches everything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class Settings;

class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 64;

  PhysicsLayers();  // "Default" only; everything touches
  // Unknown names and layers past 64 are left out with one log line each.
  explicit PhysicsLayers(const Settings& settings);

  // Index of a layer name; 0 (the first layer) for a name that is not defined.
  int IndexOf(const std::string& name) const;
  // Name of a layer, empty for an index without one.
  const std::string& Name(int index) const;
  size_t count() const { return names_.size(); }

  // Layer indices outside 0..63 touch everything.
  bool Touch(int a, int b) const;
  void SetTouch(int a, int b, bool touch);

  // For code that has the settings at hand (0 for an unknown name).
  static int IndexOf(const Settings& settings, const std::string& name);

 private:
  std::vector<std::string> names_;
  uint64_t mask_[kMaxLayers];
};

}  // namespace rt
