// The one rule for trying an ad format again after its loads fail: the first
// wait is "ads.retry.firstSeconds", each failure in a row multiplies it by
// "ads.retry.factor", and no wait is longer than "ads.retry.maxSeconds". A
// load that succeeds starts the count again. Every format keeps one of these.
#pragma once

namespace rt {
class Settings;
}

class AdBackOff {
 public:
  // Counts one more failure and gives the wait before the next try, in seconds.
  float NextDelay(const rt::Settings& settings);
  void Succeeded() { failures_ = 0; }
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
};
