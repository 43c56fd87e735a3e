// Physics layers: up to 32 named layers and which of them collide.
//
// An object's layer is Object::layer(), an index into this table. The table
// comes from the settings:
//
//   "physics": {
//     "layers": ["Default", "BoardItems", "Layer1", ...],      // index = position
//     "matrix": { "Layer1": ["Layer1", "BoardItems"], ... }
//   }
//
// A layer named in "matrix" collides only the layers in its list; a layer that
// is not named there collides with every layer. Two layers collide when each side lets
// the other, so the lists need not repeat each other and the order of the
// entries does not matter. Triggers follow the same matrix as solid colliders.
// Without "layers" there is one layer, "Default"; without "matrix" everything
// collides with everything.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class Settings;

class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 32;

  PhysicsLayers();  // "Default" only; everything collides
  // Reads "physics.layers" and "physics.matrix"; unknown names and extra
  // layers are left out with one log line each.
  explicit PhysicsLayers(const Settings& settings);

  int count() const { return static_cast<int>(names_.size()); }
  // Index of a layer by name, -1 when there is none.
  int IndexOf(const std::string& name) const;
  // Name of a layer, empty for an index without one.
  const std::string& Name(int index) const;

  // Layer indices outside 0..31 never collide with anything.
  bool Collide(int a, int b) const;
  void SetCollide(int a, int b, bool collide);
  // Bit i set: this layer collides with layer i.
  uint32_t Mask(int layer) const;

 private:
  std::vector<std::string> names_;
  std::array<uint32_t, kMaxLayers> mask_;
};

// The index of a layer named in the settings ("physics.layers"), -1 if absent.
int LayerIndex(const Settings& settings, const std::string& name);

}  // namespace rt
