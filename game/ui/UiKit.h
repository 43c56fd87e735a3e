// Shorthands for building the game's screens in code: canvases, images,
// labels and the rounded buttons of the design (all in canvas units of the
// 1080 x 1920 reference, origin at the parent's centre, y up).
#pragma once

#include <string>

#include "platform/core/math.h"

namespace rt {
class Button;
class Image;
class Object;
class Runtime;
class Text;
}  // namespace rt

struct UiKit {
  // A canvas over the whole screen that fits phones from 4:3 tablets to tall
  // notched phones (CanvasAdjust, configured by "ui.canvasAdjust").
  static rt::Object* Canvas(rt::Runtime& rt, const std::string& name, int sortOrder = 0);
  // An element over the canvas kept inside the device's safe area: put the
  // screen's buttons and labels in it, and full-screen pictures and dimmers
  // on the canvas itself.
  static rt::Object* Safe(rt::Runtime& rt, rt::Object* canvas);
  // The background picture of an interface: covers its parent without
  // stretching (the rest is cut off evenly); SetBG paints the chosen skin into it.
  static rt::Image* Backdrop(rt::Runtime& rt, rt::Object* parent);
  // A plain element: anchored at `anchor` of the parent, offset and sized.
  static rt::Object* Rect(rt::Runtime& rt, rt::Object* parent, const std::string& name, rt::Vec2 anchor,
                          rt::Vec2 offset, rt::Vec2 size, bool active = true);
  // An element that covers its parent.
  static rt::Object* Fill(rt::Runtime& rt, rt::Object* parent, const std::string& name, bool active = true);
  static rt::Image* Image(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& art,
                          rt::Vec2 anchor, rt::Vec2 offset, rt::Vec2 size);
  static rt::Text* Label(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& text,
                         float fontSize, rt::Vec2 anchor, rt::Vec2 offset, rt::Vec2 size);
  // A button with a face picture, an optional icon and an optional label.
  static rt::Button* Button(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& face,
                            const std::string& icon, const std::string& label, rt::Vec2 anchor, rt::Vec2 offset,
                            rt::Vec2 size);
};
