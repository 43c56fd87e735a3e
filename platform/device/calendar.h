// The device's calendar: the current moment in UTC and the region's
// date-time text form. Game code asks it for the time; it never reads the
// system clock itself.
//
// The moment moves with the frame loop: within a frame it does not change.
// By default it starts at the system's UTC time when the calendar is made and
// advances by the frame loop's real time (fixed steps in headless runs and
// tests, so they stay repeatable). A windowed run follows the system clock
// instead, read once at the start of each frame, so time spent suspended or in
// long frames is not lost. The setting "calendar.shiftHours" moves the clock
// by that many hours, either way (a manual check of the daily reward, say; a
// shift of more than a century is ignored with a log line). Tests put the
// calendar at any moment with SetNow and can hold it still with SetRunning.
//
// The regional form comes from "calendar.dateTimePattern" (see
// DateTimeFormat), the invariant form when the setting is missing or unusable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"
#include "platform/core/date_time_format.h"
#include "platform/core/system.h"

namespace rt {

class Runtime;

class Calendar : public System {
 public:
  explicit Calendar(Runtime& runtime);

  // The runtime's calendar, added to it when missing.
  static Calendar& Of(Runtime& runtime);

  // The current moment in UTC.
  DateTime UtcNow() const;

  // The region's form and its reader.
  const DateTimeFormat& regionalFormat() const { return format_; }
  std::string Format(DateTime moment) const { return format_.Format(moment); }
  std::optional<DateTime> Parse(std::string_view text) const { return format_.Parse(text); }

  // --- for the window loop and tests
  // Windowed runs: re-read the system clock at the start of every frame.
  void FollowSystemClock(bool follow);
  // From now on the calendar reads `moment` (no shift), advancing with the
  // frame loop's real time while it runs.
  void SetNow(DateTime moment);
  // A held calendar stands still; running again, it goes on from where it stood.
  void SetRunning(bool running);
  // Re-reads "calendar.shiftHours" and "calendar.dateTimePattern" (done when
  // the calendar is made; again after a test changes them).
  void ReadSettings();

  void OnInput(Runtime&) override;

 private:
  static DateTime SystemUtc();
  double realTime() const;

  Runtime& runtime_;
  DateTimeFormat format_;
  DateTime anchor_;  // the moment at anchorRealTime_
  double anchorRealTime_ = 0;
  double shiftSeconds_ = 0;  // from the settings; not applied after SetNow
  bool follow_ = false;
  bool running_ = true;
};

}  // namespace rt
