/*
 * Feeds plain and coloured text to rt::LayoutText and compares the lines, runs, positions and size
 * that come back with numbers worked out by hand. Measure takes the place of a font, so a width is
 * the character count times ten, and Params supplies the line metrics. LineTexts joins the runs of
 * each line where only the breaks matter; the colour and position checks read the runs directly.
 */
#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

namespace {

using rt::Color;

constexpr Color kW{1, 1, 1, 1};
constexpr Color kR{1, 0, 0, 1};

// Every character is 10 px wide.
float Measure(std::string_view s) { return 10.0f * static_cast<float>(s.size()); }

// A wrap of 0 leaves breaking to the newlines alone. Height and advance differ, so a result shows
// which one it used: two lines end at 24 + 20 = 44, not at 48.
rt::TextLayoutParams Params(float wrap, float alignX = 0) {
  rt::TextLayoutParams p;
  p.wrapWidth = wrap;
  p.lineHeight = 20;
  p.lineAdvance = 24;
  p.alignX = alignX;
  return p;
}

std::vector<std::string> LineTexts(const rt::TextLayout& l) {
  std::vector<std::string> out;
  for (const auto& line : l.lines) {
    std::string s;
    for (const auto& r : line.runs) s += r.text;
    out.push_back(s);
  }
  return out;
}

struct WrapCase {
  const char* text;
  float wrap;
  std::vector<std::string> lines;
};

TEST(TextLayout, BreaksLines) {
  const WrapCase cases[] = {
      {"one line", 0, {"one line"}},
      {"one two three", 75, {"one two", "three"}},  // "one two" is 70 px
      {"one two three", 70, {"one two", "three"}},  // exactly full
      {"a\nb", 0, {"a", "b"}},
      {"a\n\nb", 0, {"a", "", "b"}},
      {"abcdefgh", 30, {"abc", "def", "gh"}},       // a word wider than the line
      {"ab   cd", 30, {"ab", "cd"}},                // spaces at the break take no room
      {"ab cd ", 0, {"ab cd "}},                    // trailing space kept when nothing wraps
  };
  for (const WrapCase& c : cases)
    EXPECT_EQ(LineTexts(rt::LayoutText({{c.text, kW}}, Params(c.wrap), Measure)), c.lines)
        << '"' << c.text << "\" at " << c.wrap;
}

TEST(TextLayout, ColourRunsKeepTheirPlaceAcrossWraps) {
  // "Time 00:09" with the number red; wrapping before the number.
  const auto l = rt::LayoutText({{"Time ", kW}, {"00:09", kR}}, Params(60), Measure);
  ASSERT_EQ(l.lines.size(), 2u);
  ASSERT_EQ(l.lines[0].runs.size(), 1u);
  EXPECT_EQ(l.lines[0].runs[0].text, "Time");
  ASSERT_EQ(l.lines[1].runs.size(), 1u);
  EXPECT_EQ(l.lines[1].runs[0].text, "00:09");
  EXPECT_EQ(l.lines[1].runs[0].color, kR);
  EXPECT_FLOAT_EQ(l.lines[1].y, 24);
  EXPECT_FLOAT_EQ(l.size.y, 44);  // second line top + one line height
}

TEST(TextLayout, AWordOfTwoColoursWrapsAsOne) {
  // The change of colour inside "50" is no place to break. "ab 5" alone would need 40 of the 30
  // px, so both digits move down together.
  const auto l = rt::LayoutText({{"ab 5", kW}, {"0", kR}}, Params(30), Measure);
  EXPECT_EQ(LineTexts(l), (std::vector<std::string>{"ab", "50"}));
  ASSERT_EQ(l.lines[1].runs.size(), 2u);
  EXPECT_FLOAT_EQ(l.lines[1].runs[1].x, 10);
}

TEST(TextLayout, AlignsEachLineWithinTheWidest) {
  const auto l = rt::LayoutText({{"abcd\nab", kW}}, Params(0, 0.5f), Measure);
  EXPECT_FLOAT_EQ(l.size.x, 40);
  EXPECT_FLOAT_EQ(l.lines[0].runs[0].x, 0);
  // The widest line is 40 px and this one 20, so half of the spare 20 px goes before it.
  EXPECT_FLOAT_EQ(l.lines[1].runs[0].x, 10);
  const auto r = rt::LayoutText({{"abcd\nab", kW}}, Params(0, 1), Measure);
  EXPECT_FLOAT_EQ(r.lines[1].runs[0].x, 20);
}

}  // namespace
