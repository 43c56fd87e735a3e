// Lays coloured runs out in lines: explicit line breaks, greedy word wrap at
// a width (a word wider than the width is broken between characters), and
// horizontal alignment of each line within the widest. Measuring is left to
// the caller (the font), so the layout itself is plain arithmetic.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/color_tags.h"

namespace rt {

struct LaidRun {
  std::string text;
  Color color;
  float x = 0;  // from the left of the layout
};

struct LaidLine {
  std::vector<LaidRun> runs;
  float width = 0;
  float y = 0;  // top of the line
};

struct TextLayout {
  std::vector<LaidLine> lines;
  Vec2 size;  // widest line, and top of the first line to bottom of the last
};

struct TextLayoutParams {
  float wrapWidth = 0;     // <= 0: no wrapping
  float lineHeight = 0;    // one line's glyph height
  float lineAdvance = 0;   // from one line's top to the next
  float alignX = 0;        // 0 left, 0.5 centre, 1 right
};

using MeasureFn = std::function<float(std::string_view)>;

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& params, const MeasureFn& measure);

}  // namespace rt
