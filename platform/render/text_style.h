// How a piece of interface text looks and is laid out. Text may carry inline
// colour runs: "Time <color=#ff3853>00:09</color>" (see color_tags.h).
#pragma once

#include <string>

#include "platform/core/math.h"

namespace rt {

enum class TextAlign {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
  float sizePx = 40;           // font size in output pixels
  Color color{1, 1, 1, 1};     // colour of text outside colour tags; its alpha applies to every run
  TextAlign align = TextAlign::MiddleCenter;
  bool wrap = false;           // wrap at word boundaries to the box width
  float lineSpacing = 1.0f;    // multiple of the font's line height
  std::string font;            // a font file (asset path or absolute); empty = settings "render.font"
  float outlinePx = 0;         // dark outline drawn under the glyphs
  Color outlineColor{0, 0, 0, 0.6f};
  Vec2 shadowOffsetPx{0, 0};   // a drop shadow when not zero (y down)
  Color shadowColor{0, 0, 0, 0.35f};

  bool operator==(const TextStyle&) const = default;
};

}  // namespace rt
