// Inline colour runs of interface text: "Time <color=#ff3853> 00:09</color>".
// Tags may nest; a closing tag returns to the colour outside it. Colours are
// #RRGGBB or #RRGGBBAA. Anything that is not a well-formed tag (an unknown
// tag, a bad colour, a stray "</color>") is kept as literal text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace rt {

struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun&) const = default;
};

// Runs in order, adjacent runs of one colour merged, empty runs dropped.
std::vector<TextRun> ParseColorTags(std::string_view text, Color base);
// The text without its tags.
std::string StripColorTags(std::string_view text);

}  // namespace rt
