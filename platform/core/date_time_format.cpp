/*
 * Compiles a date-time pattern into a list of tokens once, then writes or reads text by walking
 * that list from left to right. The constructor also decides whether the pattern names a moment
 * completely and without conflict. Parse refuses to work with an invalid pattern, while Format
 * writes whatever tokens there are. Parse collects raw fields first and settles the 12-hour clock
 * and the validity of the date after the last token.
 */
#include "platform/core/date_time_format.h"

#include <cctype>

namespace rt {

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Pads on the left and doesn't shorten: 7 at width 2 gives 07, while 12 at width 1 stays 12.
std::string Number(int value, int width) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

DateTimeFormat::DateTimeFormat(std::string pattern) : pattern_(std::move(pattern)) {
  struct Kind {
    char letter;
    Field field;
    int minRun, maxRun;
  };
  static constexpr Kind kinds[] = {{'y', Field::Year, 4, 4},   {'M', Field::Month, 1, 2},  {'d', Field::Day, 1, 2},
                                   {'H', Field::Hour24, 1, 2}, {'h', Field::Hour12, 1, 2}, {'m', Field::Minute, 1, 2},
                                   {'s', Field::Second, 1, 2}, {'t', Field::AmPm, 2, 2}};
  bool ok = !pattern_.empty();
  // Indexed by Field, which has nine values including Literal; adding a field means enlarging this
  // array.
  int seen[9] = {};
  for (size_t i = 0; i < pattern_.size();) {
    const char c = pattern_[i];
    size_t run = 1;
    while (i + run < pattern_.size() && pattern_[i + run] == c) ++run;
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
      if (k.letter == c) kind = &k;
    // Literals are stored one character at a time, whereas a field letter consumes its whole run.
    if (!kind) {
      tokens_.push_back({Field::Literal, 1, c});
      ++i;
      continue;
    }
    // A run of the wrong length, such as yy or MMM, spoils the pattern, but scanning goes on and
    // the token is still added.
    if (static_cast<int>(run) < kind->minRun || static_cast<int>(run) > kind->maxRun) ok = false;
    tokens_.push_back({kind->field, static_cast<int>(run), 0});
    ++seen[static_cast<int>(kind->field)];
    i += run;
  }
  auto once = [&](Field f) { return seen[static_cast<int>(f)] == 1; };
  // Exactly one of the two hour forms has to hold. H together with tt, or h without tt, satisfies
  // neither and makes the pattern invalid.
  const bool hour24 =
      once(Field::Hour24) && seen[static_cast<int>(Field::Hour12)] == 0 && seen[static_cast<int>(Field::AmPm)] == 0;
  const bool hour12 = once(Field::Hour12) && once(Field::AmPm) && seen[static_cast<int>(Field::Hour24)] == 0;
  valid_ = ok && once(Field::Year) && once(Field::Month) && once(Field::Day) && once(Field::Minute) &&
           once(Field::Second) && (hour24 || hour12);
}

std::string DateTimeFormat::Format(DateTime moment) const {
  const DateParts p = moment.parts();
  std::string out;
  for (const Token& t : tokens_) {
    switch (t.field) {
      case Field::Literal: out.push_back(t.literal); break;
      case Field::Year: out += Number(p.year, 4); break;
      case Field::Month: out += Number(p.month, t.width); break;
      case Field::Day: out += Number(p.day, t.width); break;
      case Field::Hour24: out += Number(p.hour, t.width); break;
      // Hours 0 and 12 are both written as 12, and 13 as 1.
      case Field::Hour12: out += Number(p.hour % 12 == 0 ? 12 : p.hour % 12, t.width); break;
      case Field::Minute: out += Number(p.minute, t.width); break;
      case Field::Second: out += Number(p.second, t.width); break;
      case Field::AmPm: out += p.hour < 12 ? "AM" : "PM"; break;
    }
  }
  return out;
}

std::optional<DateTime> DateTimeFormat::Parse(std::string_view text) const {
  if (!valid_) return std::nullopt;
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);

  DateParts p;
  // Remains 0 when the pattern has no 12-hour field, since a field that was read must be 1 to 12;
  // the conversion after the loop relies on this.
  int hour12 = 0;
  bool pm = false;
  size_t at = 0;
  // A number of exactly `width` digits, or one or two when `width` is 1.
  auto number = [&](int width, int& out) {
    // A one-letter field takes a second digit whenever there is one. With width 2, "7" fails; with
    // width 1, "123" yields 12 and leaves the 3 for the next token.
    const size_t most = width == 1 ? 2 : static_cast<size_t>(width);
    size_t n = 0;
    while (n < most && at + n < text.size() && IsDigit(text[at + n])) ++n;
    if (n == 0 || (width > 1 && n != most)) return false;
    out = 0;
    for (size_t k = 0; k < n; ++k) out = out * 10 + (text[at + k] - '0');
    at += n;
    return true;
  };
  for (const Token& t : tokens_) {
    bool ok = true;
    switch (t.field) {
      case Field::Literal:
        ok = at < text.size() && text[at] == t.literal;
        ++at;
        break;
      case Field::Year: ok = number(4, p.year); break;
      case Field::Month: ok = number(t.width, p.month); break;
      case Field::Day: ok = number(t.width, p.day); break;
      case Field::Hour24: ok = number(t.width, p.hour); break;
      case Field::Hour12: ok = number(t.width, hour12) && hour12 >= 1 && hour12 <= 12; break;
      case Field::Minute: ok = number(t.width, p.minute); break;
      case Field::Second: ok = number(t.width, p.second); break;
      case Field::AmPm: {
        std::string mark;
        // substr throws if at lies past the end, which can't happen here: a token that fails
        // returns before another one runs. Upper-casing the two characters lets "pm" match as
        // well.
        for (char c : text.substr(at, 2))
          mark.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        pm = mark == "PM";
        ok = pm || mark == "AM";
        at += 2;
        break;
      }
    }
    if (!ok) return std::nullopt;
  }
  // Text left over after the last token means it doesn't follow the pattern.
  if (at != text.size()) return std::nullopt;
  // Done after the loop because tt may stand before the hour in the pattern. The remainder turns
  // 12 into 0 first, so 12 AM is hour 0, 12 PM is 12 and 1 PM is 13.
  if (hour12 > 0) p.hour = hour12 % 12 + (pm ? 12 : 0);
  // Digits alone can still name an impossible moment, such as 31 April or hour 24.
  if (!p.valid()) return std::nullopt;
  return DateTime::FromParts(p);
}

}  // namespace rt
