// The debug log: plain lines, no levels. Thread-safe. Lines go to the console
// (unless switched off), to the log file in the data folder once one is
// opened, and to every active LogCapture. The file is kept bounded: past its
// limit it moves to "<path>.1" and a fresh one starts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log {
 public:
  static void Write(std::string_view line);
  static void SetConsole(bool on);
  // Appends to this file from now on; an empty path closes it. Returns false if it can't be opened.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  // Size at which the file rotates; 0 lets it grow.
  static constexpr size_t kDefaultFileLimit = size_t{4} << 20;
  static void SetFileLimit(size_t bytes);
};

// Collects the lines written while it exists (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  bool Contains(std::string_view text) const;  // some line contains the text
  size_t Count(std::string_view text) const;   // lines that contain the text
  void Clear();
  // Called with each line as it is written, before it is kept (tests that need
  // to see the state of the program at the moment of a line). It runs under
  // the log's lock: it must not write to the log.
  void SetObserver(std::function<void(std::string_view)> observer);

 private:
  friend class Log;
  void Add(std::string_view line);
  std::vector<std::string> lines_;
  std::function<void(std::string_view)> observer_;
};

}  // namespace rt
