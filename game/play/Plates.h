// A plate: put on its layer when created (colour and pattern, draw layer,
// physics layer, the masks that cut its holes), falls freely half a second after it starts,
// and knocks when it hits something once its first second is over.
#pragma once

#include <vector>

#include "Layers_Select.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/shape_art.h"

namespace rt {
class AudioSource;
class ParticleEffect;
}  // namespace rt

class Plates : public rt::ComponentOf<Plates> {
 public:
  rt::Ref<rt::ParticleEffect> part;
  Layers_Select _layer = Layers_Select::Layer1;
  std::vector<rt::Color> Layer_Colors;
  // The pattern of each layer, drawn faintly over the plate while the
  // player's "Patterns" switch is on (read when the plate is made).
  std::vector<rt::ShapePattern> Layer_Patterns;

  void OnCreate() override;
  void OnStart() override;
  void OnCollisionEnter(const rt::Contact& contact) override;

  // Set by the Plate power while the plate fades out; such a plate is not picked again.
  bool fading() const { return fading_; }
  void SetFading() { fading_ = true; }

 private:
  rt::Routine StartRoutineSteps();
  bool isStart = false;
  bool fading_ = false;
  rt::Ref<rt::AudioSource> audSor;
};
