// A runtime with the interface system on a fixed-size screen (no window),
// and shorthands for building interface trees in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/headless_driver.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ui_test {

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(rt::Vec2 screen = {1080, 1920}) {
    device().SetScreenSize(screen);
    ui = &rt::UiSystem::Install(runtime);
  }

  rt::Device& device() { return rt::Device::Of(runtime); }

  // A root canvas scaled for the 1080 x 1920 reference.
  rt::Object* MakeCanvas(const std::string& name, int sortOrder = 0, float match = 0) {
    rt::Object* o = runtime.CreateObject(name);
    o->AddComponent<rt::RectTransform>();
    o->AddComponent<rt::CanvasScaler>([&](rt::CanvasScaler& s) { s.matchWidthOrHeight = match; });
    o->AddComponent<rt::Canvas>([&](rt::Canvas& c) { c.sortOrder = sortOrder; });
    return o;
  }

  // A fixed-size element centred at `offset` from its parent's centre.
  rt::RectTransform* MakeRect(const std::string& name, rt::Object* parent, rt::Vec2 offset, rt::Vec2 size) {
    rt::Object* o = runtime.CreateObject(name, parent);
    return o->AddComponent<rt::RectTransform>(
        [&](rt::RectTransform& r) { r.Place({0.5f, 0.5f}, offset, size); });
  }

  // The same with a plain colour image (a raycast target).
  rt::Image* MakeImage(const std::string& name, rt::Object* parent, rt::Vec2 offset, rt::Vec2 size) {
    rt::RectTransform* r = MakeRect(name, parent, offset, size);
    return r->object().AddComponent<rt::Image>();
  }

  // An image with a button that counts its clicks.
  rt::Button* MakeButton(const std::string& name, rt::Object* parent, rt::Vec2 offset, rt::Vec2 size, int* clicks) {
    rt::Image* image = MakeImage(name, parent, offset, size);
    rt::Button* b = image->object().AddComponent<rt::Button>();
    if (clicks) b->onClick.Add(nullptr, "count", [clicks] { ++*clicks; });
    return b;
  }

  // Output pixel at the centre of an element.
  static rt::Vec2 Centre(const rt::Object& o) {
    const rt::Rect b = o.GetComponent<rt::RectTransform>()->pixelBounds();
    return {b.x + b.w * 0.5f, b.y + b.h * 0.5f};
  }

  rt::Runtime runtime;
  rt::HeadlessDriver driver{runtime};
  rt::UiSystem* ui = nullptr;
};

inline ::testing::AssertionResult NearVec(rt::Vec2 got, rt::Vec2 want, float tol = 0.01f) {
  if (std::abs(got.x - want.x) <= tol && std::abs(got.y - want.y) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ") want (" << want.x << ", " << want.y
                                       << ")";
}

inline ::testing::AssertionResult NearRect(rt::Rect got, rt::Rect want, float tol = 0.01f) {
  if (std::abs(got.x - want.x) <= tol && std::abs(got.y - want.y) <= tol && std::abs(got.w - want.w) <= tol &&
      std::abs(got.h - want.h) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got {" << got.x << ", " << got.y << ", " << got.w << ", " << got.h
                                       << "} want {" << want.x << ", " << want.y << ", " << want.w << ", " << want.h
                                       << "}";
}

}  // namespace ui_test
