// A hold on game time. Whatever stops the game for a while (an open panel, a
// full-screen ad, the interstitial's loading cover) keeps a hold of its own:
// Take stops game time, Release lets go of this hold and of no other. Game
// time runs again, at the speed set with Runtime::SetTimeScale, as soon as no
// hold is left, so no holder ever saves or restores the time scale it saw.
// A hold goes with its owner: destroying it releases it; a copy holds nothing.
//
//   TimeHold pause_;                           // a member of the holder
//   pause_.Take(runtime(), "settings panel");  // again while held: nothing
//   pause_.Release();                          // again when free: nothing
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rt {

struct Clock;
class Runtime;

// The runtime's table of holds; game time's scale is worked out from it.
class TimeHoldTable {
 public:
  explicit TimeHoldTable(Clock& clock) : clock_(clock) {}
  void SetSpeed(float speed);
  float speed() const { return speed_; }
  uint64_t Add(std::string what);
  void Drop(uint64_t id);
  size_t count() const { return holds_.size(); }
  // What holds game time now, oldest first.
  std::vector<std::string> holders() const;

 private:
  void Apply();
  Clock& clock_;
  float speed_ = 1;
  uint64_t next_ = 1;
  std::vector<std::pair<uint64_t, std::string>> holds_;
};

class TimeHold {
 public:
  TimeHold() = default;
  ~TimeHold() { Release(); }
  // A copy (of a component, say) holds nothing of its own yet.
  TimeHold(const TimeHold&) {}
  TimeHold& operator=(const TimeHold& other) {
    if (this != &other) Release();
    return *this;
  }

  void Take(Runtime& runtime, std::string what);
  void Release();
  bool held() const { return id_ != 0 && !table_.expired(); }

 private:
  std::weak_ptr<TimeHoldTable> table_;
  uint64_t id_ = 0;
};

}  // namespace rt
