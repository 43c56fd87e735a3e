// A runtime with a headless render system on a small target, and helpers to
// make flat sprites and read pixels back. 20 pixels per world unit: the
// 200 x 200 target shows x and y from -5 to 5.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/headless_driver.h"
#include "platform/core/runtime.h"
#include "platform/render/render_system.h"
#include "platform/render/shape_art.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace rt_test {

// Builds small scenes whose pixels can be worked out by hand. The shape helpers make plain white
// sprites, Add places them with a tint, Draw runs one frame and returns the picture, and Near
// compares a pixel with an expected colour. RenderScene owns the runtime and the driver that steps
// it, while the render system belongs to the runtime. Changes to the scene have to be made before
// Draw to show in its picture.
inline rt::ShapeArt FlatRect(float w, float h) {
  rt::ShapeArt art;
  art.outline = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  // White, with no gradient, rim or shadow, so that a renderer's colour reaches the pixels
  // unchanged.
  art.fill = {1, 1, 1, 1};
  art.gradient = 0;
  art.rimWidth = 0;
  art.shadow.a = 0;
  return art;
}

// The side is in world units and centred on the object: 4 spans -2..2, which is 80 px at the
// default size.
inline rt::Sprite Square(float size) { return rt::Sprite::FromShape(FlatRect(size, size)); }

// A flat ring between two radii (a hole's rim).
inline rt::Sprite Ring(float inner, float outer) {
  rt::Sprite disc = rt::Sprite::Disc(outer);
  // A copy, so the hole is added to this art and not to the disc's own.
  rt::ShapeArt art = *disc.shape();
  art.holes.push_back({{0, 0}, inner});
  return rt::Sprite::FromShape(art);
}

class RenderScene {
 public:
  explicit RenderScene(int w = 200, int h = 200, const std::string& extraSettings = "") {
    rt::RuntimeConfig config;
    // Layers are listed from back to front; the sorting tests rely on this order.
    config.settings.MergeText(R"({"render": {
        "sortingLayers": ["Background", "Default", "Board", "Layer1", "Layer2", "Screws"],
        "camera": {"height": 10}, "clearColor": "#000000"}})");
    if (!extraSettings.empty()) config.settings.MergeText(extraSettings);
    runtime = std::make_unique<rt::Runtime>(std::move(config));
    rt::DisplayOptions d;
    d.headless = true;
    d.width = w;
    d.height = h;
    std::string error;
    auto r = rt::RenderSystem::Create(runtime->settings(), d, &error);
    // A constructor cannot use the fatal ASSERT macros, so a failure is only recorded here and
    // `render` stays null.
    EXPECT_TRUE(r) << error;
    // The runtime takes ownership; the raw pointer it returns is valid as long as the runtime
    // lives.
    if (r) render = runtime->AddSystem(std::move(r));
    driver = std::make_unique<rt::HeadlessDriver>(*runtime);
  }

  rt::SpriteRenderer* Add(const std::string& name, rt::Sprite sprite, rt::Color color, rt::Vec2 at,
                          const std::string& layer = "Default", int order = 0, rt::Object* parent = nullptr) {
    rt::Object* o = runtime->CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    // The sprite is moved out inside the callback, so the callback is good for one run only.
    return o->AddComponent<rt::SpriteRenderer>([&](rt::SpriteRenderer& r) {
      r.sprite = std::move(sprite);
      r.color = color;
      r.sortingLayerName = layer;
      r.sortingOrder = order;
    });
  }

  // One frame, then the pixels.
  rt::Bitmap Draw() {
    driver->Frame();
    return render->ReadPixels();
  }
  // The pixel over a world point.
  static rt::Color At(const rt::Bitmap& img, const rt::RenderSystem& r, rt::Vec2 world) {
    const rt::Vec2 p = r.camera().WorldToPixel(world);
    // The cast cuts off the fraction: at the default size world x = 1.5 is pixel column 130.
    return img.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  rt::Color AtWorld(const rt::Bitmap& img, rt::Vec2 world) const { return At(img, *render, world); }

  std::unique_ptr<rt::Runtime> runtime;
  rt::RenderSystem* render = nullptr;
  // Declared after the runtime it refers to, so it is destroyed first.
  std::unique_ptr<rt::HeadlessDriver> driver;
};

// The default tolerance is three steps of an 8-bit channel: 0.99 passes for 1, 0.98 does not.
// Alpha is compared too, and a failure prints both colours.
inline ::testing::AssertionResult Near(rt::Color got, rt::Color want, float tol = 3.0f / 255) {
  const bool ok = std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
                  std::abs(got.b - want.b) <= tol && std::abs(got.a - want.a) <= tol;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                       << ") want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a
                                       << ")";
}

// Alpha is 1 in these colours because Near checks it; this one equals the scene's clear colour, so
// it stands for "nothing drawn here".
constexpr rt::Color kBlack{0, 0, 0, 1};
constexpr rt::Color kRed{1, 0, 0, 1};
constexpr rt::Color kGreen{0, 1, 0, 1};
constexpr rt::Color kBlue{0, 0, 1, 1};
constexpr rt::Color kYellow{1, 1, 0, 1};

}  // namespace rt_test
