/*
 * Splits tagged text into coloured runs in a single pass. Literal text gathers from `literalFrom`
 * until a valid tag ends it, and a stack holds the colours of the open tags.
 */
#include "platform/render/color_tags.h"

#include <optional>

namespace rt {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseHex(std::string_view s) {
  // The length check also guarantees that the digits come in pairs, so s[i + 1] below stays in
  // range.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "#ff3853" gives 255, 56 and 83 over 255; alpha keeps its preset 1 unless a fourth pair
    // follows.
    c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{c[0], c[1], c[2], c[3]};
}

void Append(std::vector<TextRun>& runs, std::string_view text, Color color) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().color == color) {
    runs.back().text.append(text);
    return;
  }
  runs.push_back({std::string(text), color});
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

}  // namespace

std::vector<TextRun> ParseColorTags(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  // The base colour stays at the bottom: a closing tag pops only while more than one entry is
  // left.
  std::vector<Color> stack{base};
  size_t i = 0, literalFrom = 0;
  auto flush = [&](size_t upTo) {
    Append(runs, text.substr(literalFrom, upTo - literalFrom), stack.back());
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    if (rest.substr(0, kOpen.size()) == kOpen) {
      const size_t end = rest.find('>');
      if (end != std::string_view::npos) {
        std::string_view value = rest.substr(kOpen.size(), end - kOpen.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (auto c = ParseHex(value)) {
          // Must come before the push, since flush paints the pending text with the colour on top
          // of the stack.
          flush(i);
          stack.push_back(*c);
          i += end + 1;
          literalFrom = i;
          continue;
        }
      }
    } else if (rest.substr(0, kClose.size()) == kClose && stack.size() > 1) {
      flush(i);
      stack.pop_back();
      i += kClose.size();
      literalFrom = i;
      continue;
    }
    // Not a usable tag: only the '<' is stepped over, and it stays part of the pending literal
    // text.
    ++i;
  }
  flush(text.size());
  return runs;
}

std::string StripColorTags(std::string_view text) {
  std::string out;
  // The colour passed in does not matter, as only the text is kept.
  for (const TextRun& r : ParseColorTags(text, {})) out += r.text;
  return out;
}

}  // namespace rt
