// The simulated analytics client. Its start-up check of the platform
// dependencies answers on a worker thread, through a continuation of the
// returned task. Each logged event is appended as one JSON line
// {"name": ..., "time": ...} to the events file in the data folder ("time" is
// the runtime's real time in seconds) and handed to every AnalyticsCapture.
//
// LogEvent is static like the real SDK's: it goes to the client of the
// running game (the one created last); with none, the event is dropped.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/system.h"

namespace rt {

class Runtime;

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);
// Unknown names read as UnavailableOther.
DependencyStatus DependencyStatusFromName(const std::string& name);

// The client's default app instance: what a usable client hands out.
class AnalyticsApp {
 public:
  explicit AnalyticsApp(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The result of the dependency check, arriving on a worker thread.
class DependencyTask {
 public:
  // Runs `continuation` on a worker thread once the check has answered (at
  // once on a new worker when it already has). Call it once.
  void ContinueWith(std::function<void(DependencyStatus)> continuation);

 private:
  friend class AnalyticsClient;
  struct State;
  struct Workers;
  DependencyTask(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class AnalyticsClient : public System {
 public:
  explicit AnalyticsClient(Runtime& runtime);
  ~AnalyticsClient() override;
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  static AnalyticsClient& Get(Runtime& runtime);

  // Checks (and where it can, fixes) what the client needs; the answer is
  // "analytics.dependencyStatus" (or the scripted one) after
  // "analytics.checkSeconds" on a worker thread.
  DependencyTask CheckAndFixDependenciesAsync();
  // The default app of the client of the running game; safe from any thread.
  static AnalyticsApp* DefaultInstance();
  // A named event without parameters; from the frame loop.
  static void LogEvent(const std::string& name);

  // Test hooks: the answer of the next checks, and waiting for every worker to finish.
  void ScriptDependencyStatus(DependencyStatus status) { scripted_ = status; }
  void WaitForWorkers();
  const std::string& eventsFile() const { return file_; }

 private:
  void Write(const std::string& name);

  Runtime& runtime_;
  AnalyticsApp app_;
  std::string file_;
  FILE* out_ = nullptr;
  std::optional<DependencyStatus> scripted_;
  std::shared_ptr<DependencyTask::Workers> workers_;
  static std::atomic<AnalyticsClient*> current_;
};

// Collects the events logged while it exists (tests).
class AnalyticsCapture {
 public:
  struct Event {
    std::string name;
    double time;
  };
  AnalyticsCapture();
  ~AnalyticsCapture();
  AnalyticsCapture(const AnalyticsCapture&) = delete;
  AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

  std::vector<Event> events() const;
  std::vector<std::string> names() const;
  size_t Count(const std::string& name) const;
  void Clear();

 private:
  friend class AnalyticsClient;
  static void Add(const Event& e);
  std::vector<Event> events_;
};

}  // namespace rt
