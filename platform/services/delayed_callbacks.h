// Callbacks waiting for a moment of real time: how the simulated clients
// answer "later", the way a real SDK answers after its network round trip.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/clock.h"

namespace rt {

class DelayedCallbacks {
 public:
  void Add(double due, std::function<void()> callback) { pending_.push_back({due, seq_++, std::move(callback)}); }

  // The callbacks due at `now`, earliest first (equal times in the order added), taken out of the queue.
  std::vector<std::function<void()>> TakeDue(double now) {
    now += kTimeEpsilon;
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->due <= now) {
        due.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    std::vector<std::function<void()>> out;
    out.reserve(due.size());
    for (auto& p : due) out.push_back(std::move(p.callback));
    return out;
  }

  bool empty() const { return pending_.empty(); }
  size_t size() const { return pending_.size(); }
  void Clear() { pending_.clear(); }

 private:
  struct Pending {
    double due;
    uint64_t seq;
    std::function<void()> callback;
  };
  std::vector<Pending> pending_;
  uint64_t seq_ = 0;
};

}  // namespace rt
