#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace rt {

namespace {
struct LogState {
  std::mutex mutex;
  bool console = true;
  FILE* file = nullptr;
  std::vector<LogCapture*> captures;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Write(std::string_view line) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.console) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
  for (LogCapture* c : s.captures) c->Add(line);
}

void Log::SetConsole(bool on) {
  std::lock_guard lock(State().mutex);
  State().console = on;
}

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
  return path.empty() || s.file != nullptr;
}

void Log::CloseFile() { OpenFile(""); }

LogCapture::LogCapture() {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(State().mutex);
  std::erase(State().captures, this);
}

void LogCapture::Add(std::string_view line) {
  if (observer_) observer_(line);
  lines_.emplace_back(line);
}

void LogCapture::SetObserver(std::function<void(std::string_view)> observer) {
  std::lock_guard lock(State().mutex);
  observer_ = std::move(observer);
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(State().mutex);
  return lines_;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

size_t LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(State().mutex);
  return std::count_if(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(State().mutex);
  lines_.clear();
}

}  // namespace rt
