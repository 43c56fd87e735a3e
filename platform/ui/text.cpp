/*
 * Draws a string in its element's rectangle: DrawGraphic finds the pixel box, StyleAt converts
 * canvas units to pixels at that box's scale, and the render context draws the result.
 */
#include "platform/ui/text.h"

#include "platform/render/color_tags.h"
#include "platform/render/render_context.h"
#include "platform/ui/ui_draw.h"

namespace rt {

std::string Text::plainText() const { return StripColorTags(text); }

TextStyle Text::StyleAt(float scale, Color tint) const {
  TextStyle s;
  s.sizePx = fontSize * scale;
  s.color = Multiply(color, tint);
  s.align = alignment;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  s.font = font;
  s.outlinePx = outline * scale;
  // Outline and shadow take only the tint's alpha: they fade with the element but keep their own
  // colour.
  s.outlineColor = Multiply(outlineColor, {1, 1, 1, tint.a});
  // The offset has y up and pixels have y down, hence the minus.
  s.shadowOffsetPx = {shadowOffset.x * scale, -shadowOffset.y * scale};
  s.shadowColor = Multiply(shadowColor, {1, 1, 1, tint.a});
  return s;
}

void Text::DrawGraphic(RenderContext& ctx, const UiDrawState& state) const {
  if (text.empty()) return;
  const PixelBox box = ToPixelBox(state.localToPixel, state.rect);
  const TextStyle style = StyleAt(box.scale, state.tint);
  if (style.color.a <= 0 || style.sizePx < 1) return;
  ctx.DrawText(text, box.rect, style);
}

}  // namespace rt
