// Moments in UTC and spans between them. A moment is kept as seconds since
// 1970-01-01 00:00:00 UTC with fractions; its calendar parts are whole
// seconds (the fraction is dropped, never rounded up).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The calendar parts of a moment (proleptic Gregorian calendar, UTC).
struct DateParts {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..days of the month
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;

  // Year 1 to 9999, a real day of the month, a time of day to the second.
  bool valid() const;
  bool operator==(const DateParts&) const = default;
};

struct DateTime {
  double seconds = 0;  // since 1970-01-01 00:00:00 UTC

  // The moment of the parts (which should be valid(): out-of-range fields carry over).
  static DateTime FromParts(const DateParts& parts);
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return FromParts(DateParts{year, month, day, hour, minute, second});
  }
  DateParts parts() const;

  // The one form that reads the same in every region: "2024-12-20T15:41:07Z"
  // (whole seconds, UTC). Iso reads back exactly that form, and nothing else.
  std::string Iso() const;
  static std::optional<DateTime> FromIso(std::string_view text);

  DateTime AddSeconds(double s) const { return {seconds + s}; }
  DateTime AddHours(double h) const { return {seconds + h * 3600.0}; }

  auto operator<=>(const DateTime&) const = default;
};

// `to` - `from` in hours, as a floating-point number (negative when `to` is earlier).
inline double HoursBetween(DateTime from, DateTime to) { return (to.seconds - from.seconds) / 3600.0; }

// A span split into whole days, hours (0..23), minutes and seconds, each
// truncated toward zero and carrying the span's sign.
struct SpanParts {
  int64_t days = 0;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;

  static SpanParts Of(double spanSeconds);
};

}  // namespace rt
