// The calendar: moments and their parts, the regional text form and its
// reader, and the current moment as the frame loop moves it.
#include "platform/device/calendar.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/date_time.h"
#include "platform/core/date_time_format.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace {

using rt::DateTime;

// Seconds since 1970 as a double, the same scale as DateTime::seconds, so the two can be
// subtracted directly.
double SystemSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Each case goes from parts to seconds and back. The list covers moments before 1970, where
// seconds are negative, a leap day in a century year, and the first and last years the calendar
// has.
TEST(DateTime, PartsRoundTripAcrossLeapDaysAndCenturies) {
  const rt::DateParts cases[] = {{1970, 1, 1, 0, 0, 0},   {2024, 12, 20, 15, 41, 7},  {2024, 2, 29, 23, 59, 59},
                                 {2000, 2, 29, 12, 0, 0}, {1969, 12, 31, 23, 59, 59}, {2100, 3, 1, 0, 0, 0},
                                 {1, 1, 1, 0, 0, 0},      {9999, 12, 31, 23, 59, 59}};
  for (const rt::DateParts& p : cases) {
    SCOPED_TRACE(std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day));
    EXPECT_TRUE(p.valid());
    const DateTime t = DateTime::FromParts(p);
    EXPECT_EQ(t.parts(), p);
    EXPECT_EQ(t.AddSeconds(0.999).parts(), p) << "the fraction of a second is dropped";
  }
  // Pins the scale to a known number: 20077 days of 86400 s since 1970, plus 56467 s for 15:41:07.
  EXPECT_EQ(DateTime::FromParts(2024, 12, 20, 15, 41, 7).seconds, 1734709267.0);
  // Two days, because 29 February 2024 lies between them; a common year would give 24 hours.
  EXPECT_EQ(rt::HoursBetween(DateTime::FromParts(2024, 2, 28), DateTime::FromParts(2024, 3, 1)), 48.0);
  EXPECT_FALSE((rt::DateParts{2023, 2, 29}.valid()));
  // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 in the table above
  // has one.
  EXPECT_FALSE((rt::DateParts{1900, 2, 29}.valid()));
  EXPECT_FALSE((rt::DateParts{2024, 4, 31}.valid()));
  EXPECT_FALSE((rt::DateParts{2024, 1, 1, 24, 0, 0}.valid()));
  EXPECT_FALSE((rt::DateParts{0, 1, 1}.valid()));
  // A moment far outside the calendar still has parts (the nearest end).
  EXPECT_EQ(DateTime{1e300}.parts().year, 9999);
  EXPECT_EQ(DateTime{-1e300}.parts().year, 1);
}

// The parts of a negative span are negative or zero: -61 s is -1 minute and -1 second, not a day
// borrowed and 23:58:59 left over. Fractions are cut off, so 86399.5 s stays below a day. A huge
// span is capped: 11574074074 days, 1 hour, 46 minutes and 40 seconds make exactly 1e15 s.
TEST(DateTime, SpansSplitTowardZero) {
  struct Case {
    double seconds;
    int64_t days;
    int hours, minutes, secs;
  };
  const Case cases[] = {
      {86399.5, 0, 23, 59, 59}, {86400, 1, 0, 0, 0}, {90061.9, 1, 1, 1, 1},     {60, 0, 0, 1, 0},
      {0.4, 0, 0, 0, 0},        {-61, 0, 0, -1, -1}, {25 * 3600.0, 1, 1, 0, 0}, {1e300, 11574074074, 1, 46, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const rt::SpanParts s = rt::SpanParts::Of(c.seconds);
    EXPECT_EQ(s.days, c.days);
    EXPECT_EQ(s.hours, c.hours);
    EXPECT_EQ(s.minutes, c.minutes);
    EXPECT_EQ(s.seconds, c.secs);
  }
}

// Month and day are written without padding, the clock parts with two digits and the year with
// four, so year 987 becomes 0987. Each text is then read back to show that the form loses nothing
// but the fraction of a second.
TEST(DateTimeFormat, InvariantFormWritesMonthDayYearAnd24HourTime) {
  const rt::DateTimeFormat f;
  EXPECT_EQ(f.pattern(), "M/d/yyyy HH:mm:ss");
  EXPECT_TRUE(f.valid());
  struct Case {
    DateTime moment;
    const char* text;
  };
  const Case cases[] = {{DateTime::FromParts(2024, 12, 20, 15, 41, 7), "12/20/2024 15:41:07"},
                        {DateTime::FromParts(2024, 1, 5, 9, 3, 7).AddSeconds(0.75), "1/5/2024 09:03:07"},
                        {DateTime::FromParts(2024, 2, 29, 0, 0, 0), "2/29/2024 00:00:00"},
                        {DateTime::FromParts(1999, 12, 31, 23, 59, 59), "12/31/1999 23:59:59"},
                        {DateTime::FromParts(987, 6, 7, 8, 9, 10), "6/7/0987 08:09:10"}};
  for (const Case& c : cases) {
    EXPECT_EQ(f.Format(c.moment), c.text);
    const std::optional<DateTime> back = f.Parse(c.text);
    ASSERT_TRUE(back) << c.text;
    // The text holds whole seconds, so 09:03:07.75 comes back as 09:03:07; hence the comparison
    // with the rounded-down moment.
    EXPECT_EQ(back->seconds, std::floor(c.moment.seconds)) << c.text;
  }
}

// Matching the shape is not enough: 2/30/2024 has the right digits and separators but names no
// real day. All the accepted texts mean the same moment, so one expected value serves the whole
// table.
TEST(DateTimeFormat, ReadsOnlyTextThatFollowsThePattern) {
  const rt::DateTimeFormat f;
  const DateTime moment = DateTime::FromParts(2024, 1, 5, 9, 3, 7);
  struct Case {
    const char* text;
    bool read;
  };
  const Case cases[] = {
      {"1/5/2024 09:03:07", true},
      {"01/05/2024 09:03:07", true},    // leading zeros on month and day
      {"  1/5/2024 09:03:07\n", true},  // white space around it
      {"1/5/2024 9:03:07", false},      // the hour has two digits
      {"1/5/2024 09:3:07", false},
      {"1/5/24 09:03:07", false},
      {"5.1.2024 09:03:07", false},  // another region's form
      {"2024-01-05T09:03:07Z", false},
      {"1/5/2024 09:03:07 AM", false},  // something left over
      {"1/5/2024", false},
      {"13/5/2024 09:03:07", false},
      {"2/30/2024 09:03:07", false},
      {"2/29/2023 09:03:07", false},
      {"1/5/2024 24:00:00", false},
      {"1/5/2024 09:60:07", false},
      {"1/5/2024 09:03:60", false},
      {"0/5/2024 09:03:07", false},
      {"1/5/0000 09:03:07", false},
      {"001/5/2024 09:03:07", false},
      {"", false},
      {"\xff\xfe garbage", false},
  };
  for (const Case& c : cases) {
    const std::optional<DateTime> t = f.Parse(c.text);
    EXPECT_EQ(t.has_value(), c.read) << '"' << c.text << '"';
    // EXPECT_EQ lets the test go on after a failure, so the optional is checked before it is read.
    // Testing c.read as well keeps a wrongly accepted text to one failure.
    if (t && c.read) {
      EXPECT_EQ(t->seconds, moment.seconds) << c.text;
    }
  }
}

TEST(DateTimeFormat, OtherRegionsAndTwelveHourClocks) {
  const rt::DateTimeFormat day("dd.MM.yyyy HH:mm:ss");
  const DateTime moment = DateTime::FromParts(2024, 12, 20, 15, 41, 7);
  EXPECT_EQ(day.Format(moment), "20.12.2024 15:41:07");
  EXPECT_EQ(day.Parse("20.12.2024 15:41:07"), moment);
  EXPECT_FALSE(day.Parse("12/20/2024 15:41:07")) << "the invariant text is not read in another region";
  EXPECT_FALSE(rt::DateTimeFormat().Parse("20.12.2024 15:41:07"));
  // The separators fit here, unlike in the two checks above, so it is the range of the month that
  // refuses the text.
  EXPECT_FALSE(rt::DateTimeFormat("d/M/yyyy HH:mm:ss").Parse("12/20/2024 15:41:07")) << "no 20th month";

  // Midnight and noon are both written as 12 and only the marker tells them apart: hour 0 gives 12
  // AM, hour 12 gives 12 PM, and 15 becomes 3 PM.
  const rt::DateTimeFormat us("M/d/yyyy h:mm:ss tt");
  struct Case {
    int hour;
    const char* text;
  };
  const Case cases[] = {{0, "12/20/2024 12:41:07 AM"},  {1, "12/20/2024 1:41:07 AM"},  {11, "12/20/2024 11:41:07 AM"},
                        {12, "12/20/2024 12:41:07 PM"}, {15, "12/20/2024 3:41:07 PM"}, {23, "12/20/2024 11:41:07 PM"}};
  for (const Case& c : cases) {
    const DateTime t = DateTime::FromParts(2024, 12, 20, c.hour, 41, 7);
    EXPECT_EQ(us.Format(t), c.text);
    EXPECT_EQ(us.Parse(c.text), t) << c.text;
  }
  // The marker is read in either letter case, but the hour must lie between 1 and 12 and the
  // marker must be complete, as the next four checks show.
  EXPECT_EQ(us.Parse("12/20/2024 3:41:07 pm"), moment);
  EXPECT_FALSE(us.Parse("12/20/2024 13:41:07 PM"));
  EXPECT_FALSE(us.Parse("12/20/2024 0:41:07 AM"));
  EXPECT_FALSE(us.Parse("12/20/2024 3:41:07 XM"));
  EXPECT_FALSE(us.Parse("12/20/2024 3:41:07 P"));

  // A pattern needs each date and time field once, in a supported width. The 12-hour h and the
  // marker tt go together: H with tt, or h without it, is refused. An invalid format can still be
  // constructed, but it reads nothing.
  for (const char* bad : {"", "M/d/yyyy", "M/d/yy HH:mm:ss", "MMM/d/yyyy HH:mm:ss", "M/M/yyyy HH:mm:ss",
                          "M/d/yyyy H:mm:ss tt", "M/d/yyyy h:mm:ss", "M/d/yyyy HH:mm"}) {
    const rt::DateTimeFormat f(bad);
    EXPECT_FALSE(f.valid()) << bad;
    EXPECT_FALSE(f.Parse("12/20/2024 15:41:07")) << bad;
  }
}

// The driver is built on the runtime, so the runtime has to be declared first: members are
// constructed in that order and destroyed in reverse.
class CalendarTest : public ::testing::Test {
 protected:
  CalendarTest() { rt::Log::SetConsole(false); }
  rt::Runtime runtime;
  rt::HeadlessDriver driver{runtime};
};

TEST_F(CalendarTest, StartsAtTheSystemTimeAndMovesWithTheFrameLoop) {
  rt::Calendar& calendar = rt::Calendar::Of(runtime);
  EXPECT_EQ(&rt::Calendar::Of(runtime), &calendar);
  // The two clock readings happen one after the other, so a few seconds of difference are allowed.
  EXPECT_NEAR(calendar.UtcNow().seconds, SystemSeconds(), 5.0);

  const DateTime set = DateTime::FromParts(2024, 12, 20, 15, 41, 7);
  calendar.SetNow(set);
  EXPECT_EQ(calendar.UtcNow(), set);
  driver.Frames(60);
  EXPECT_NEAR(calendar.UtcNow().seconds - set.seconds, 1.0, 1e-3) << "60 frames of 1/60 s";

  calendar.SetRunning(false);
  // While stopped, the calendar must not move at all, so the comparison after 120 frames is exact.
  // Those two seconds are not made up later: 30 more frames add only 0.5 s.
  const DateTime held = calendar.UtcNow();
  driver.Frames(120);
  EXPECT_EQ(calendar.UtcNow(), held);
  calendar.SetRunning(true);
  driver.Frames(30);
  EXPECT_NEAR(calendar.UtcNow().seconds - held.seconds, 0.5, 1e-3) << "goes on from where it stood";

  // A date decades away makes the last check meaningful, since it passes only if following the
  // system clock replaces the moment set here.
  calendar.SetNow(DateTime::FromParts(2000, 1, 1));
  calendar.FollowSystemClock(true);
  driver.Frame();
  EXPECT_NEAR(calendar.UtcNow().seconds, SystemSeconds(), 5.0);
}

// The settings are written before the first Calendar::Of, which already applies them. Later
// changes are handed over with ReadSettings.
TEST_F(CalendarTest, SettingsShiftTheClockAndChooseTheRegion) {
  rt::LogCapture log;
  runtime.settings().Set("calendar.shiftHours", 23.5);
  runtime.settings().Set("calendar.dateTimePattern", "dd.MM.yyyy HH:mm:ss");
  rt::Calendar& calendar = rt::Calendar::Of(runtime);
  EXPECT_NEAR(calendar.UtcNow().seconds - SystemSeconds(), 23.5 * 3600, 5.0);
  EXPECT_EQ(calendar.Format(DateTime::FromParts(2024, 12, 20, 15, 41, 7)), "20.12.2024 15:41:07");
  EXPECT_FALSE(log.Contains("calendar:"));

  runtime.settings().Set("calendar.shiftHours", -48.0);
  calendar.ReadSettings();
  EXPECT_NEAR(calendar.UtcNow().seconds - SystemSeconds(), -48 * 3600, 5.0);

  // Unusable values: one log line each, and the plain clock and form instead.
  runtime.settings().Set("calendar.shiftHours", 1e12);
  // A year alone is no complete pattern, so the calendar falls back to the invariant one. The
  // capture has run since the start of the test, so a count of one also shows that the usable
  // values logged nothing.
  runtime.settings().Set("calendar.dateTimePattern", "yyyy");
  calendar.ReadSettings();
  EXPECT_NEAR(calendar.UtcNow().seconds, SystemSeconds(), 5.0);
  EXPECT_EQ(calendar.regionalFormat().pattern(), rt::DateTimeFormat::kInvariantPattern);
  EXPECT_EQ(log.Count("calendar.shiftHours"), 1u);
  EXPECT_EQ(log.Count("date-time pattern \"yyyy\""), 1u);
}

}  // namespace
