/*
 * Checks how text with colour tags is cut into coloured runs, and how the tags are stripped when
 * only the text is wanted. One table pairs each input with its exact runs, and every row goes
 * through the same parameterized test with white as the base colour.
 */
#include "platform/render/color_tags.h"

#include <gtest/gtest.h>

namespace {

using rt::Color;
using rt::TextRun;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed = Color::FromHex(0xff3853);

struct TagCase {
  const char* name;
  const char* text;
  std::vector<TextRun> runs;
};

class ColorTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(ColorTags, ParsesIntoRuns) {
  const TagCase& c = GetParam();
  EXPECT_EQ(rt::ParseColorTags(c.text, kWhite), c.runs) << c.text;
}

// Two rules run through the rows: closing a tag returns to the colour around it, and anything that
// is not a well-formed colour tag stays in the text as written.
const TagCase kCases[] = {
    {"plain", "LEVEL 3", {{"LEVEL 3", kWhite}}},
    {"empty", "", {}},
    {"timer format keeps its leading blank", "<color=#ff3853> 00:09</color>", {{" 00:09", kRed}}},
    {"run in the middle", "a<color=#FF3853>b</color>c", {{"a", kWhite}, {"b", kRed}, {"c", kWhite}}},
    {"nested tags return to the outer colour",
     "<color=#ff0000>r<color=#00ff00>g</color>r</color>w",
     {{"r", Color::FromHex(0xff0000)}, {"g", Color::FromHex(0x00ff00)}, {"r", Color::FromHex(0xff0000)}, {"w", kWhite}}},
    {"unclosed tag colours to the end", "x<color=#ff3853>yz", {{"x", kWhite}, {"yz", kRed}}},
    {"stray close tag is text", "a</color>b", {{"a</color>b", kWhite}}},
    {"bad colour is text", "<color=#ff38>x</color>", {{"<color=#ff38>x</color>", kWhite}}},
    {"non-hex digit is text", "<color=#ff38zz>x", {{"<color=#ff38zz>x", kWhite}}},
    {"unterminated tag is text", "a<color=#ff3853", {{"a<color=#ff3853", kWhite}}},
    {"alpha in the colour", "<color=#ff385380>x</color>", {{"x", Color{1, 0x38 / 255.0f, 0x53 / 255.0f, 0x80 / 255.0f}}}},
    {"quoted colour", "<color=\"#ff3853\">x</color>", {{"x", kRed}}},
    {"adjacent runs of one colour merge", "<color=#ffffff>a</color>b", {{"ab", kWhite}}},
    {"other tags stay literal", "<b>bold</b>", {{"<b>bold</b>", kWhite}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ColorTags, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Test names allow only letters, digits and underscores, so "bad colour
                           // is text" becomes bad_colour_is_text. The cast matters because isalnum
                           // is undefined for negative char values.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(ColorTagsStrip, LeavesOnlyTheText) {
  // The blank after the opening tag belongs to the text and must survive.
  EXPECT_EQ(rt::StripColorTags("Time<color=#ff3853> 00:09</color>!"), "Time 00:09!");
}

}  // namespace
