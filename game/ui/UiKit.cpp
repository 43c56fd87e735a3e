/*
 * Assembles interface objects from an object, a RectTransform and the components that give it a
 * look or a behaviour. Rect and Fill are the base: the first places an element by anchor, offset
 * and size, the second stretches it over its parent, and the other helpers for child elements
 * build on them. Values are set in the init step of AddComponent, which runs before the component
 * joins its object.
 */
#include "UiKit.h"

#include "game/ui/CanvasAdjust.h"
#include "game/ui/CoverFit.h"
#include "game/ui/SafeArea.h"
#include "platform/core/settings.h"
#include "platform/core/runtime.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

rt::Object* UiKit::Canvas(rt::Runtime& rt, const std::string& name, int sortOrder) {
  rt::Object* o = rt.CreateObject(name);
  o->AddComponent<rt::RectTransform>();
  o->AddComponent<rt::CanvasScaler>([](rt::CanvasScaler& s) { s.referenceResolution = {1080, 1920}; });
  o->AddComponent<rt::Canvas>([&](rt::Canvas& c) { c.sortOrder = sortOrder; });
  const rt::Settings& cfg = rt.settings();
  // The fallbacks apply when a setting is absent.
  o->AddComponent<CanvasAdjust>([&](CanvasAdjust& a) {
    a.Min = cfg.Float("ui.canvasAdjust.Min", 0);
    a.Max = cfg.Float("ui.canvasAdjust.Max", 1);
    a.IOs = cfg.Bool("ui.canvasAdjust.IOs", true);
    a.Other = cfg.Bool("ui.canvasAdjust.Other", true);
    a.Other_val = cfg.Float("ui.canvasAdjust.Other_val", 1);
  });
  return o;
}

rt::Object* UiKit::Safe(rt::Runtime& rt, rt::Object* canvas) {
  rt::Object* o = Fill(rt, canvas, "SafeArea");
  o->AddComponent<SafeArea>();
  return o;
}

rt::Image* UiKit::Backdrop(rt::Runtime& rt, rt::Object* parent) {
  // The size given here is the reference size, the same as the picture's; CoverFit is added to fit
  // it to the parent.
  rt::Object* o = Rect(rt, parent, "Background", {0.5f, 0.5f}, {}, {1080, 1920});
  o->AddComponent<CoverFit>();
  return o->AddComponent<rt::Image>([](rt::Image& i) {
    i.sprite = rt::Sprite::FromFile("art/bg_sky.svg", {1080, 1920});
    // A full-screen picture must not catch taps meant for what lies under it.
    i.raycastTarget = false;
  });
}

rt::Object* UiKit::Rect(rt::Runtime& rt, rt::Object* parent, const std::string& name, rt::Vec2 anchor, rt::Vec2 offset,
                        rt::Vec2 size, bool active) {
  rt::Object* o = rt.CreateObject(name, parent, active);
  o->AddComponent<rt::RectTransform>([&](rt::RectTransform& r) { r.Place(anchor, offset, size); });
  return o;
}

rt::Object* UiKit::Fill(rt::Runtime& rt, rt::Object* parent, const std::string& name, bool active) {
  rt::Object* o = rt.CreateObject(name, parent, active);
  o->AddComponent<rt::RectTransform>([](rt::RectTransform& r) { r.Stretch(); });
  return o;
}

rt::Image* UiKit::Image(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& art,
                        rt::Vec2 anchor, rt::Vec2 offset, rt::Vec2 size) {
  rt::Object* o = Rect(rt, parent, name, anchor, offset, size);
  return o->AddComponent<rt::Image>([&](rt::Image& i) {
    // With no art the image is left without a sprite, for the caller to set.
    if (!art.empty()) i.sprite = rt::Sprite::FromFile(art, size);
    i.preserveAspect = true;
    // Pictures and labels let taps through, so an icon or label on a button does not take the
    // button's clicks.
    i.raycastTarget = false;
  });
}

rt::Text* UiKit::Label(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& text,
                       float fontSize, rt::Vec2 anchor, rt::Vec2 offset, rt::Vec2 size) {
  rt::Object* o = Rect(rt, parent, name, anchor, offset, size);
  return o->AddComponent<rt::Text>([&](rt::Text& t) {
    t.text = text;
    t.fontSize = fontSize;
    t.outline = 3;
    t.shadowOffset = {0, -4};
    t.raycastTarget = false;
  });
}

rt::Button* UiKit::Button(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& face,
                          const std::string& icon, const std::string& label, rt::Vec2 anchor, rt::Vec2 offset,
                          rt::Vec2 size) {
  rt::Object* o = Rect(rt, parent, name, anchor, offset, size);
  // Added directly and not through Image(), which would turn off the raycast target the button
  // needs to be hit.
  o->AddComponent<rt::Image>([&](rt::Image& i) { i.sprite = rt::Sprite::FromFile(face, size); });
  rt::Button* b = o->AddComponent<rt::Button>();
  if (!icon.empty()) {
    // The icon is a square of 0.62 of the shorter side. On a 300 x 100 button it is 62 wide; alone
    // it sits in the middle, and beside a label its centre is at x = -150 + 46.5 = -103.5, near
    // the left edge.
    const float s = std::min(size.x, size.y) * 0.62f;
    const rt::Vec2 at = label.empty() ? rt::Vec2{0, 4} : rt::Vec2{-size.x / 2 + s * 0.75f, 4};
    Image(rt, o, "Icon", icon, {0.5f, 0.5f}, at, {s, s});
  }
  if (!label.empty()) {
    // An icon pushes the label right and narrows it by twice the shift, so its right edge stays
    // put. For 300 x 100 the shift is 30 and the width 220, spanning -80 to 140; without an icon
    // it is 280 wide, spanning -140 to 140.
    const float shift = icon.empty() ? 0 : std::min(size.x, size.y) * 0.3f;
    Label(rt, o, "Label", label, size.y * 0.36f, {0.5f, 0.5f}, {shift, 4}, {size.x - 2 * shift - 20, size.y});
  }
  return b;
}
