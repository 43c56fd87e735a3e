/*
 * Converts between a count of seconds since 1970 and calendar parts, spans and the fixed ISO text.
 * FromParts and parts are the two directions of the calendar step; Iso prints what parts returns,
 * and FromIso checks the text's shape and then the calendar before it calls FromParts. Times
 * before 1970 are negative, so the split into days rounds down, whereas SpanParts cuts toward
 * zero.
 */
#include "platform/core/date_time.h"

#include <cstdio>

#include <chrono>
#include <cmath>

namespace rt {

namespace {
constexpr int64_t kDay = 86400;
}

bool DateParts::valid() const {
  // Year and month are checked before they are narrowed into the chrono types; ymd.ok() then
  // judges the day against the month, so 29 February passes in 2024 and fails in 2023.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}};
  return ymd.ok() && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

DateTime DateTime::FromParts(const DateParts& p) {
  using namespace std::chrono;
  // The first of the month, then the days, hours, minutes and seconds on top.
  const year_month_day first{year{p.year}, month{1}, day{1}};
  const sys_days start = sys_days{first + months{p.month - 1}};
  // Adding the day as a count lets it run over: 30 February 2024 is 1 February plus 29 days, which
  // is 1 March.
  const int64_t days = start.time_since_epoch().count() + (p.day - 1);
  return {static_cast<double>(days * kDay + int64_t{p.hour} * 3600 + int64_t{p.minute} * 60 + p.second)};
}

DateParts DateTime::parts() const {
  using namespace std::chrono;
  // Kept within years 1 to 9999 (a bad sum must not leave the integer range).
  static const double first = FromParts(1, 1, 1).seconds, last = FromParts(9999, 12, 31, 23, 59, 59).seconds;
  const double clamped = std::isnan(seconds) ? 0 : std::fmax(first, std::fmin(last, seconds));
  const auto whole = static_cast<int64_t>(std::floor(clamped));
  int64_t days = whole / kDay;
  int64_t rest = whole % kDay;
  // C++ division cuts toward zero. For -1 second it gives day 0 and rest -1; the correction makes
  // day -1 and rest 86399, which is 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(rest / 3600),
          static_cast<int>(rest / 60 % 60),
          static_cast<int>(rest % 60)};
}

SpanParts SpanParts::Of(double spanSeconds) {
  if (!std::isfinite(spanSeconds)) return {};
  // Far beyond any calendar date; kept inside the integer's range.
  const auto whole = static_cast<int64_t>(std::trunc(std::fmax(-1e15, std::fmin(1e15, spanSeconds))));
  // -90061 seconds gives -1 in each of the four fields, since / and % keep the sign.
  return {whole / kDay, static_cast<int>(whole % kDay / 3600), static_cast<int>(whole % 3600 / 60),
          static_cast<int>(whole % 60)};
}

std::string DateTime::Iso() const {
  const DateParts p = parts();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return text;
}

std::optional<DateTime> DateTime::FromIso(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ssZ, every digit in its place.
  constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != shape.size()) return std::nullopt;
  for (size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == 'd' ? text[i] < '0' || text[i] > '9' : text[i] != shape[i]) return std::nullopt;
  auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  const DateParts p{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
  if (!p.valid()) return std::nullopt;
  return FromParts(p);
}

}  // namespace rt
