// Interface text: a string that may carry inline colour runs
// ("<color=#ff3853> 00:09</color>"), drawn in its element's rectangle with a
// size in canvas units, an alignment and optional word wrap. Outline and
// shadow give labels on coloured buttons their contrast.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/render/text_style.h"
#include "platform/ui/graphic.h"

namespace rt {

class Text final : public ComponentOf<Text>, public Graphic {
 public:
  std::string text;
  float fontSize = 40;  // canvas units
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wrap = false;
  std::string font;           // empty: the game's font ("render.font")
  float outline = 0;          // canvas units
  Color outlineColor{0, 0, 0, 0.6f};
  Vec2 shadowOffset{0, 0};    // canvas units, y up
  Color shadowColor{0, 0, 0, 0.35f};
  float lineSpacing = 1;

  // The text without its colour tags.
  std::string plainText() const;
  // The style it is drawn with, at `scale` output pixels per canvas unit.
  TextStyle StyleAt(float scale, Color tint = {}) const;

  void DrawGraphic(RenderContext& ctx, const UiDrawState& state) const override;
};

}  // namespace rt
