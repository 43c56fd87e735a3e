/*
 * Works out the current moment from an anchor: a UTC time paired with the real time at which it
 * held. UtcNow adds the real time run since then and the shift from the settings. Following the
 * system clock, setting a moment and holding the calendar all work by moving the anchor, so both
 * halves of the pair must change together.
 */
#include "platform/device/calendar.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace rt {

namespace {
// Counts every year as a leap year, which gives 878400 hours.
constexpr double kMaxShiftHours = 100.0 * 366 * 24;  // a century
}

Calendar::Calendar(Runtime& runtime) : runtime_(runtime) {
  anchor_ = SystemUtc();
  anchorRealTime_ = realTime();
  ReadSettings();
}

Calendar& Calendar::Of(Runtime& runtime) {
  if (Calendar* c = runtime.GetSystem<Calendar>()) return *c;
  return *runtime.AddSystem(std::make_unique<Calendar>(runtime));
}

DateTime Calendar::SystemUtc() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return {std::chrono::duration<double>(since).count()};
}

double Calendar::realTime() const { return runtime_.clock().realTime; }

DateTime Calendar::UtcNow() const {
  const double ran = running_ ? realTime() - anchorRealTime_ : 0;
  return anchor_.AddSeconds(ran + shiftSeconds_);
}

void Calendar::OnInput(Runtime&) {
  if (!follow_) return;
  anchor_ = SystemUtc();
  anchorRealTime_ = realTime();
}

void Calendar::FollowSystemClock(bool follow) {
  follow_ = follow;
  if (follow_) OnInput(runtime_);
}

void Calendar::SetNow(DateTime moment) {
  // If following stayed on, the next OnInput would overwrite the moment set here.
  follow_ = false;
  shiftSeconds_ = 0;
  anchor_ = moment;
  anchorRealTime_ = realTime();
}

void Calendar::SetRunning(bool running) {
  if (running == running_) return;
  // Banks the time run so far: an anchor of 12:00:00 that ran 90 seconds becomes 12:01:30.
  // Resetting anchorRealTime_ below keeps the time spent held from counting once the calendar runs
  // again.
  if (!running) anchor_ = anchor_.AddSeconds(realTime() - anchorRealTime_);
  anchorRealTime_ = realTime();
  running_ = running;
}

void Calendar::ReadSettings() {
  const Settings& s = runtime_.settings();
  const double shift = s.Float("calendar.shiftHours", 0);
  shiftSeconds_ = 0;
  // The finite check also turns away NaN and infinity. A shift of 1.5 hours is stored as 5400
  // seconds, and a refused one stays at 0.
  if (std::isfinite(shift) && std::fabs(shift) <= kMaxShiftHours)
    shiftSeconds_ = shift * 3600.0;
  else
    Log::Write("calendar: calendar.shiftHours " + std::to_string(shift) + " is out of range (at most " +
               std::to_string(static_cast<int>(kMaxShiftHours)) + " hours either way); not shifted");
  const std::string pattern = s.String("calendar.dateTimePattern", DateTimeFormat::kInvariantPattern);
  format_ = DateTimeFormat(pattern);
  if (!format_.valid()) {
    Log::Write("calendar: the date-time pattern \"" + pattern + "\" is not usable; using " +
               DateTimeFormat::kInvariantPattern);
    format_ = DateTimeFormat();
  }
}

}  // namespace rt
