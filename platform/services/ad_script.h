// Outcomes the simulated ad network plays back before it falls back to its
// settings: per format, the next loads (fill or error) and the next shows
// (open or fail to open), and the adapter map initialisation reports.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>

#include "platform/services/ad_types.h"

namespace rt {

struct LoadOutcome {
  bool fill = true;
  int code = 0;
  std::string message;

  static LoadOutcome Fill() { return {}; }
  static LoadOutcome NoFill(std::string message = "No fill.") { return {false, AdErrorCode::NoFill, std::move(message)}; }
  static LoadOutcome Error(int code, std::string message) { return {false, code, std::move(message)}; }
};

struct ShowOutcome {
  bool opens = true;
  std::string message;  // error text when it does not open

  static ShowOutcome Open() { return {}; }
  static ShowOutcome FailToOpen(std::string message) { return {false, std::move(message)}; }
};

class AdScript {
 public:
  void QueueLoad(AdFormat format, LoadOutcome outcome) { loads_[Index(format)].push_back(std::move(outcome)); }
  void QueueShow(AdFormat format, ShowOutcome outcome) { shows_[Index(format)].push_back(std::move(outcome)); }
  void SetAdapters(InitializationStatus::AdapterMap adapters) { adapters_ = std::move(adapters); }

  std::optional<LoadOutcome> NextLoad(AdFormat format) { return Pop(loads_[Index(format)]); }
  std::optional<ShowOutcome> NextShow(AdFormat format) { return Pop(shows_[Index(format)]); }
  const std::optional<InitializationStatus::AdapterMap>& adapters() const { return adapters_; }

 private:
  static size_t Index(AdFormat f) { return static_cast<size_t>(f); }
  template <class T>
  static std::optional<T> Pop(std::deque<T>& q) {
    if (q.empty()) return std::nullopt;
    T t = std::move(q.front());
    q.pop_front();
    return t;
  }
  std::array<std::deque<LoadOutcome>, kAdFormatCount> loads_;
  std::array<std::deque<ShowOutcome>, kAdFormatCount> shows_;
  std::optional<InitializationStatus::AdapterMap> adapters_;
};

}  // namespace rt
