/*
 * Gives a plate its layer when it is created, then runs a short timed routine that turns gravity
 * on and later arms the knock. The value of _layer indexes the colours and patterns and also
 * yields one name, used for drawing, physics and masks alike, so these stay in step. The routine
 * and the collision handler share isStart.
 */
#include "Plates.h"

#include "game/state/PlayerSwitches.h"
#include "game/state/SoundManager.h"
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
  // A layer without an entry in Layer_Colors leaves the sprite's look alone; the layer names below
  // are still set.
  if (sr && value >= 0 && value < static_cast<int>(Layer_Colors.size())) {
    const rt::Color colour = Layer_Colors[static_cast<size_t>(value)];
    if (const rt::ShapeArt* shape = sr->sprite.shape()) {
      // A drawn plate takes its colour into the drawing, so that its edge
      // bands and its pattern keep their own tones.
      rt::ShapeArt art = *shape;
      art.fill = {colour.r, colour.g, colour.b, 1};
      if (value < static_cast<int>(Layer_Patterns.size()) && PlayerSwitches::PatternsOn(runtime())) {
        art.pattern = Layer_Patterns[static_cast<size_t>(value)];
        // Dark ink on light plates, light ink on dark ones, both faint.
        const float luma = 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
        // Green weighs most: pure green has a luma of 0.7152 and takes dark ink, pure blue has
        // 0.0722 and takes light ink.
        art.pattern.ink = luma > 0.5f ? rt::Color{0, 0, 0, settings().Float("play.patterns.darkInk", 0.13f)}
                                      : rt::Color{1, 1, 1, settings().Float("play.patterns.lightInk", 0.2f)};
      }
      // The new sprite is built from the drawing alone, so size and pivot are carried over from
      // the old one.
      const rt::Sprite before = sr->sprite;
      sr->sprite = rt::Sprite::FromShape(art);
      sr->sprite.size = before.size;
      sr->sprite.pivot = before.pivot;
      // White leaves the drawing's tones as they are. The layer's alpha goes here because the fill
      // was made opaque.
      sr->color = {1, 1, 1, colour.a};
    } else {
      sr->color = colour;
    }
  }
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

// Contacts in the first second, while isStart is false, make no sound, and neither does a plate
// without part.
void Plates::OnCollisionEnter(const rt::Contact&) {
  if (!isStart || !part) return;
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(2, audSor.get());
}
