/*
 * Answers dependency checks on worker threads and sends logged events to a file and to live
 * captures. A check's answer and its continuation meet in a mutex-guarded State, and whichever
 * arrives second sets the continuation running. Static calls reach the client through an atomic
 * pointer, set by the constructor and cleared by the destructor if it still points there.
 * Destruction waits for the workers, so a slow check or continuation delays it.
 */
#include "platform/services/analytics_client.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace rt {

namespace {
// Indexed by the value of DependencyStatus, so the order must follow the enum: value 3 is
// "UnavailableMissing".
constexpr std::array<const char*, 8> kStatusNames{
    "Available",           "UnavailableDisabled",       "UnavailableInvalid",  "UnavailableMissing",
    "UnavailablePermission", "UnavailableUpdateRequired", "UnavailableUpdating", "UnavailableOther"};

// One mutex guards both the list and the events held by each registered capture.
struct CaptureRegistry {
  std::mutex mutex;
  std::vector<AnalyticsCapture*> captures;
};
CaptureRegistry& Captures() {
  static CaptureRegistry r;
  return r;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  const auto i = static_cast<size_t>(status);
  // A negative value cast to the enum becomes a huge size_t, so this single bound covers both
  // ends.
  return i < kStatusNames.size() ? kStatusNames[i] : "UnavailableOther";
}

DependencyStatus DependencyStatusFromName(const std::string& name) {
  for (size_t i = 0; i < kStatusNames.size(); ++i)
    if (name == kStatusNames[i]) return static_cast<DependencyStatus>(i);
  return DependencyStatus::UnavailableOther;
}

// --- worker threads of the client

struct DependencyTask::Workers {
  std::mutex mutex;
  std::vector<std::thread> threads;

  // Runs `work` on a worker after `delaySeconds`.
  void Spawn(std::function<void()> work, float delaySeconds = 0) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the page's event loop runs it later.
    emscripten_async_call([](void* job) {
      // The C callback carries only a plain pointer, so the job travels as a heap copy that this
      // pointer frees after the run.
      const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(job));
      (*run)();
    }, new std::function<void()>(std::move(work)), static_cast<int>(delaySeconds * 1000));
#else
    std::lock_guard lock(mutex);
    threads.emplace_back([work = std::move(work), delaySeconds] {
      if (delaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<float>(delaySeconds));
      work();
    });
#endif
  }
  // Joins every worker, including any started while joining.
  void JoinAll() {
    // Joining happens outside the lock, so a worker can still call Spawn while it is being waited
    // for; the next pass collects that new thread. Must not be called from a worker, which would
    // then join itself.
    for (;;) {
      std::vector<std::thread> taken;
      {
        std::lock_guard lock(mutex);
        taken.swap(threads);
      }
      if (taken.empty()) return;
      for (auto& t : taken) t.join();
    }
  }
};

struct DependencyTask::State {
  std::mutex mutex;
  std::optional<DependencyStatus> result;
  std::function<void(DependencyStatus)> continuation;
  // Weak, so a task the caller keeps does not keep the workers alive; once they are gone, a late
  // ContinueWith does nothing.
  std::weak_ptr<Workers> workers;
};

void DependencyTask::ContinueWith(std::function<void(DependencyStatus)> continuation) {
  if (!state_ || !continuation) return;
  std::optional<DependencyStatus> ready;
  {
    // Looking for the result and storing the continuation under one lock leaves no gap in which
    // the answer could arrive and miss it.
    std::lock_guard lock(state_->mutex);
    if (state_->result)
      ready = state_->result;
    else
      state_->continuation = std::move(continuation);
  }
  if (!ready) return;
  if (auto workers = state_->workers.lock())
    workers->Spawn([continuation = std::move(continuation), status = *ready] { continuation(status); });
}

// --- the client

std::atomic<AnalyticsClient*> AnalyticsClient::current_{nullptr};

AnalyticsClient::AnalyticsClient(Runtime& runtime)
    : runtime_(runtime),
      app_(runtime.settings().String("analytics.appName", "default")),
      workers_(std::make_shared<DependencyTask::Workers>()) {
  // Without a data folder file_ stays empty, which Write takes as no file output.
  if (!runtime.dataDir().empty())
    file_ = runtime.dataDir() + "/" + runtime.settings().String("analytics.file", "analytics.jsonl");
  current_.store(this);
}

AnalyticsClient::~AnalyticsClient() {
  // Joined before current_ is cleared and the members go, so a continuation that is still running
  // can use DefaultInstance.
  workers_->JoinAll();
  AnalyticsClient* self = this;
  // Clears the pointer only if it still names this client: if B was created after A, destroying A
  // leaves B current.
  current_.compare_exchange_strong(self, nullptr);
  if (out_) std::fclose(out_);
}

AnalyticsClient& AnalyticsClient::Get(Runtime& runtime) {
  if (auto* c = runtime.GetSystem<AnalyticsClient>()) return *c;
  return *runtime.AddSystem(std::make_unique<AnalyticsClient>(runtime));
}

DependencyTask AnalyticsClient::CheckAndFixDependenciesAsync() {
  auto state = std::make_shared<DependencyTask::State>();
  state->workers = workers_;
  // Settings are read here, on the frame loop; the worker only waits and answers.
  const DependencyStatus answer =
      scripted_ ? *scripted_
                : DependencyStatusFromName(runtime_.settings().String("analytics.dependencyStatus", "Available"));
  const float seconds = runtime_.settings().Float("analytics.checkSeconds", 0.2f);
  // The job captures the state and the answer by value and never touches the client.
  workers_->Spawn([state, answer] {
    std::function<void(DependencyStatus)> continuation;
    {
      std::lock_guard lock(state->mutex);
      state->result = answer;
      // Moved out under the lock but called after it is released, so the continuation can use the
      // task again without deadlock.
      continuation = std::move(state->continuation);
    }
    if (continuation) continuation(answer);
  }, seconds);
  return DependencyTask(state);
}

void AnalyticsClient::WaitForWorkers() { workers_->JoinAll(); }

AnalyticsApp* AnalyticsClient::DefaultInstance() {
  AnalyticsClient* c = current_.load();
  return c ? &c->app_ : nullptr;
}

void AnalyticsClient::LogEvent(const std::string& name) {
  if (AnalyticsClient* c = current_.load()) c->Write(name);
}

void AnalyticsClient::Write(const std::string& name) {
  const double time = runtime_.clock().realTime;
  if (!file_.empty()) {
    if (!out_) {
      out_ = std::fopen(file_.c_str(), "a");
      if (!out_) {
        Log::Write("Analytics: cannot write " + file_);
        // Makes the failure final: it is logged once, and later events skip the file.
        file_.clear();
      }
    }
    if (out_) {
      const std::string line = nlohmann::json{{"name", name}, {"time", time}}.dump() + "\n";
      std::fputs(line.c_str(), out_);
      // Flushed per event, so lines already written survive a later crash of the process.
      std::fflush(out_);
    }
  }
  // Reached whether or not the file could be written.
  AnalyticsCapture::Add({name, time});
}

// --- captures

AnalyticsCapture::AnalyticsCapture() {
  std::lock_guard lock(Captures().mutex);
  Captures().captures.push_back(this);
}

AnalyticsCapture::~AnalyticsCapture() {
  std::lock_guard lock(Captures().mutex);
  std::erase(Captures().captures, this);
}

void AnalyticsCapture::Add(const Event& e) {
  std::lock_guard lock(Captures().mutex);
  // Each live capture gets its own copy, so clearing one leaves the others as they were.
  for (AnalyticsCapture* c : Captures().captures) c->events_.push_back(e);
}

std::vector<AnalyticsCapture::Event> AnalyticsCapture::events() const {
  // The copy is made under the lock, so the caller can walk it while further events arrive.
  std::lock_guard lock(Captures().mutex);
  return events_;
}

std::vector<std::string> AnalyticsCapture::names() const {
  std::lock_guard lock(Captures().mutex);
  std::vector<std::string> out;
  for (auto& e : events_) out.push_back(e.name);
  return out;
}

size_t AnalyticsCapture::Count(const std::string& name) const {
  std::lock_guard lock(Captures().mutex);
  return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.name == name; }));
}

void AnalyticsCapture::Clear() {
  std::lock_guard lock(Captures().mutex);
  events_.clear();
}

}  // namespace rt
