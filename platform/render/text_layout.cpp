#include "platform/render/text_layout.h"

#include <algorithm>

namespace rt {

namespace {

struct Piece {
  std::string text;
  Color color;
};

// A word (pieces of one or more colours with no space between them), a run
// of spaces, or a line break.
struct Unit {
  enum Kind { Word, Space, Break } kind;
  std::vector<Piece> pieces;
  std::string Text() const {
    std::string s;
    for (const Piece& p : pieces) s += p.text;
    return s;
  }
};

std::vector<Unit> Split(const std::vector<TextRun>& runs) {
  std::vector<Unit> out;
  for (const TextRun& r : runs) {
    size_t i = 0;
    while (i < r.text.size()) {
      if (r.text[i] == '\n') {
        out.push_back({Unit::Break, {}});
        ++i;
        continue;
      }
      const bool space = r.text[i] == ' ' || r.text[i] == '\t';
      size_t j = i;
      while (j < r.text.size() && r.text[j] != '\n' && ((r.text[j] == ' ' || r.text[j] == '\t') == space)) ++j;
      const Unit::Kind kind = space ? Unit::Space : Unit::Word;
      Piece piece{r.text.substr(i, j - i), r.color};
      if (!out.empty() && out.back().kind == kind && kind != Unit::Break) out.back().pieces.push_back(std::move(piece));
      else out.push_back({kind, {std::move(piece)}});
      i = j;
    }
  }
  return out;
}

// Byte length of the UTF-8 character starting at s[i].
size_t CharLen(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
  return std::min(n, s.size() - i);
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& p, const MeasureFn& measure) {
  std::vector<std::vector<Piece>> lines(1);
  std::vector<bool> wrapped(1, false);  // the line ends where wrapping broke it
  float width = 0;  // of the current line
  const bool wrap = p.wrapWidth > 0;

  auto newLine = [&](bool byWrap) {
    wrapped.back() = byWrap;
    lines.emplace_back();
    wrapped.push_back(false);
    width = 0;
  };
  auto place = [&](const std::vector<Piece>& pieces, float w) {
    for (const Piece& pc : pieces) lines.back().push_back(pc);
    width += w;
  };

  for (const Unit& u : Split(runs)) {
    if (u.kind == Unit::Break) {
      newLine(false);
      continue;
    }
    const float w = measure(u.Text());
    if (!wrap || width + w <= p.wrapWidth) {
      place(u.pieces, w);
      continue;
    }
    if (u.kind == Unit::Space) {
      newLine(true);  // the space goes with the break
      continue;
    }
    if (width > 0) newLine(true);
    if (w <= p.wrapWidth) {
      place(u.pieces, w);
      continue;
    }
    // A word wider than the line: break it between characters.
    std::string lineText;
    for (const Piece& pc : u.pieces) {
      std::string piece;
      for (size_t i = 0; i < pc.text.size();) {
        const size_t n = CharLen(pc.text, i);
        const std::string ch = pc.text.substr(i, n);
        if (!(lineText.empty() && piece.empty()) && measure(lineText + piece + ch) > p.wrapWidth) {
          if (!piece.empty()) place({{piece, pc.color}}, 0);
          newLine(true);
          lineText.clear();
          piece.clear();
        }
        piece += ch;
        i += n;
      }
      if (!piece.empty()) {
        place({{piece, pc.color}}, 0);
        lineText += piece;
      }
    }
    width = measure(lineText);
  }

  TextLayout out;
  for (size_t li = 0; li < lines.size(); ++li) {
    std::vector<Piece>& pieces = lines[li];
    // Spaces where a line was wrapped take no room.
    if (wrapped[li])
      while (!pieces.empty() && pieces.back().text.find_first_not_of(" \t") == std::string::npos) pieces.pop_back();
    LaidLine line;
    line.y = static_cast<float>(li) * p.lineAdvance;
    for (const Piece& pc : pieces) {
      if (pc.text.empty()) continue;
      if (!line.runs.empty() && line.runs.back().color == pc.color) line.runs.back().text += pc.text;
      else line.runs.push_back({pc.text, pc.color, 0});
    }
    // Positions from the measured prefix, so kerning inside a run is kept.
    std::string prefix;
    for (LaidRun& r : line.runs) {
      r.x = prefix.empty() ? 0 : measure(prefix);
      prefix += r.text;
    }
    line.width = prefix.empty() ? 0 : measure(prefix);
    out.size.x = std::max(out.size.x, line.width);
    out.lines.push_back(std::move(line));
  }
  for (LaidLine& line : out.lines)
    for (LaidRun& r : line.runs) r.x += (out.size.x - line.width) * p.alignX;
  out.size.y = out.lines.empty() ? 0 : out.lines.back().y + p.lineHeight;
  return out;
}

}  // namespace rt
