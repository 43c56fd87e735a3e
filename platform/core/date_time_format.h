// A region's date-time text form (short date, then the time to the second, no
// time zone), given as a pattern. The invariant form, the default, is
// "M/d/yyyy HH:mm:ss": 12/20/2024 15:41:07.
//
// Pattern fields: yyyy (four-digit year), M or MM (month), d or dd (day),
// H or HH (hour 0-23), h or hh (hour 1-12, with tt), m or mm (minute),
// s or ss (second), tt (AM or PM). Every other character stands for itself.
// Written: a single letter without a leading zero, a doubled one with two
// digits. Read: a single letter takes one or two digits, a doubled one exactly
// two; the text must follow the pattern from end to end (white space around it
// aside) and name a real moment, or it is not read at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace rt {

class DateTimeFormat {
 public:
  static constexpr const char* kInvariantPattern = "M/d/yyyy HH:mm:ss";

  explicit DateTimeFormat(std::string pattern = kInvariantPattern);

  const std::string& pattern() const { return pattern_; }
  // The pattern names each part of a moment exactly once (year, month, day,
  // hour, minute, second; a 12-hour hour with its tt).
  bool valid() const { return valid_; }

  // The moment's text, to the whole second (the fraction is dropped).
  std::string Format(DateTime moment) const;
  // The moment the text names, or nothing when it does not follow the pattern.
  std::optional<DateTime> Parse(std::string_view text) const;

 private:
  enum class Field { Literal, Year, Month, Day, Hour24, Hour12, Minute, Second, AmPm };
  struct Token {
    Field field = Field::Literal;
    int width = 1;     // digits written (1: no leading zero)
    char literal = 0;  // for Field::Literal
  };

  std::string pattern_;
  std::vector<Token> tokens_;
  bool valid_ = false;
};

}  // namespace rt
