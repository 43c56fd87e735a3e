#include "Plates.h"

#include "game/shell/SoundManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_effect.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"

void Plates::OnCreate() {
  audSor = GetComponent<rt::AudioSource>();
  const int value = static_cast<int>(_layer);
  const std::string name = LayerName(value);
  auto* sr = GetComponent<rt::SpriteRenderer>();
  if (sr && value >= 0 && value < static_cast<int>(Layer_Colors.size())) sr->color = Layer_Colors[static_cast<size_t>(value)];
  if (sr) sr->sortingLayerName = name;
  object().SetLayer(rt::PhysicsLayers::IndexOf(settings(), name));
  for (rt::SpriteMask* mask : object().GetComponentsInChildren<rt::SpriteMask>()) {
    mask->frontSortingLayerName = name;
    mask->backSortingLayerName = name;
    mask->frontSortingOrder = 5;
    mask->backSortingOrder = 0;
    if (auto* rim = mask->object().GetComponent<rt::SpriteRenderer>()) {
      rim->sortingLayerName = name;
      rim->sortingOrder = 5;
    }
  }
}

void Plates::OnStart() { StartRoutine(StartRoutineSteps()); }

rt::Routine Plates::StartRoutineSteps() {
  co_await rt::WaitSeconds{0.5f};
  if (auto* body = GetComponent<rt::RigidBody>()) body->SetGravityScale(1);
  co_await rt::WaitSeconds{0.5f};
  isStart = true;
}

void Plates::OnCollisionEnter(const rt::Contact&) {
  if (!isStart || !part) return;
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(2, audSor.get());
}
