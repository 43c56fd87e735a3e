// Reports ad life-cycle steps as named analytics events, and checks the
// analytics client's dependencies when it starts.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "game/ads/AdEvents.h"
#include "platform/core/component.h"

namespace rt {
class AnalyticsApp;
}

class Analytics_Events : public rt::ComponentOf<Analytics_Events> {
 public:
  // Sends the event named for `Log`; members without a name and values
  // outside the enumeration send nothing.
  static void LogSender(AdEvents Log);
  // "KTR -> " + log to the debug log, then the event `log` without parameters.
  static void Analytics_Log(const std::string& log);
  // The event name of a member, or null when it has none.
  static const char* EventName(AdEvents Log);

  void OnStart() override;

 private:
  // Set by the start-up check's continuation on a worker thread, read nowhere
  // on the frame loop. Shared with the continuation, so a component that goes
  // first leaves nothing dangling behind.
  std::shared_ptr<std::atomic<rt::AnalyticsApp*>> app = std::make_shared<std::atomic<rt::AnalyticsApp*>>(nullptr);
};
