/*
 * Sends each line to the console, to a size-limited file and to the registered LogCapture objects.
 * All of them share one state behind one mutex, so lines from several threads don't mix, and
 * captures register themselves for as long as they live.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace rt {

namespace {
struct LogState {
  std::mutex mutex;
  bool console = true;
  FILE* file = nullptr;
  std::string path;
  size_t fileBytes = 0;
  size_t fileLimit = Log::kDefaultFileLimit;
  std::vector<LogCapture*> captures;
};
// Built on first use, so logging works even during the start-up of other static objects.
LogState& State() {
  static LogState s;
  return s;
}

// Lines that repeat every frame must not fill the phone's storage: past the
// limit the file becomes "<name>.1" (replacing the older one) and a fresh file
// starts, so at most twice the limit is ever kept.
void RotateFile(LogState& s) {
  std::fclose(s.file);
  std::error_code ec;
  std::filesystem::rename(s.path, s.path + ".1", ec);
  // If the rename failed, the old file is still in place and "w" empties it, so the limit holds
  // either way.
  s.file = std::fopen(s.path.c_str(), ec ? "w" : "a");
  s.fileBytes = 0;
}

size_t FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<size_t>(size);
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
    // The 1 is the newline: with a limit of 100 and 90 bytes held, a 10-byte line makes 101 and
    // rotates first.
    if (s.fileLimit > 0 && s.fileBytes + line.size() + 1 > s.fileLimit) RotateFile(s);
    // Checked again because the reopening in RotateFile can fail and leave null.
    if (s.file) {
      std::fwrite(line.data(), 1, line.size(), s.file);
      std::fputc('\n', s.file);
      std::fflush(s.file);
      s.fileBytes += line.size() + 1;
    }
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
  s.path = s.file ? path : std::string();
  // Appending continues an existing file, so its present size counts towards the limit.
  s.fileBytes = s.file ? FileSize(path) : 0;
  if (s.file && s.fileLimit > 0 && s.fileBytes >= s.fileLimit) RotateFile(s);
  return path.empty() || s.file != nullptr;
}

void Log::SetFileLimit(size_t bytes) {
  std::lock_guard lock(State().mutex);
  State().fileLimit = bytes;
}

void Log::CloseFile() { OpenFile(""); }

LogCapture::LogCapture() {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

// Write calls captures through plain pointers, so this one must leave the list before it dies.
LogCapture::~LogCapture() {
  std::lock_guard lock(State().mutex);
  std::erase(State().captures, this);
}

// Runs with the mutex already held by Write. The observer must therefore not log or query a
// capture, as the mutex isn't recursive.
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

// Takes no lock itself, since Count does.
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
