// The project's settings: one JSON file shipped in assets/ (settings.json)
// holds every configured value (ad units, web addresses, starting values,
// layer tables, timings); a file given with --settings is merged over it, key
// by key. Paths are dotted: "coins.start", "physics.gravity".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/data.h"

namespace rt {

class Settings {
 public:
  Settings();
  ~Settings();
  Settings(const Settings&);
  Settings& operator=(const Settings&);

  // Replaces everything with the file's contents. False (and `error` set) when
  // the file is missing or not a JSON object; the settings are then unchanged.
  bool Load(const std::string& file, std::string* error = nullptr);
  // Merges a file or a text over the current values.
  bool Merge(const std::string& file, std::string* error = nullptr);
  bool MergeText(const std::string& text, std::string* error = nullptr);

  bool Has(const std::string& path) const;
  int Int(const std::string& path, int fallback = 0) const;
  float Float(const std::string& path, float fallback = 0) const;
  bool Bool(const std::string& path, bool fallback = false) const;
  std::string String(const std::string& path, const std::string& fallback = "") const;
  std::vector<std::string> StringList(const std::string& path) const;
  DataNode Node(const std::string& path) const;

  // Holds every value to what the game can take: a value of another type
  // than in `shipped`, or a number outside its range in `rangesText` (a JSON
  // object of "dotted.key": [lo, hi], lists checked element by element), is
  // put back to the shipped value with one log line naming the key. Returns
  // the keys put back.
  std::vector<std::string> KeepInRange(const Settings& shipped, const std::string& rangesText);
  // The numbers (and lists of numbers) that `rangesText` gives no range.
  std::vector<std::string> Unranged(const std::string& rangesText) const;

  // Run-time changes (tests, switches such as network reachability).
  void Set(const std::string& path, int value);
  void Set(const std::string& path, double value);
  void Set(const std::string& path, bool value);
  void Set(const std::string& path, const std::string& value);
  void Set(const std::string& path, const char* value) { Set(path, std::string(value)); }

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// The folder the game reads its assets from (the build's copy of assets/ unless SF_ASSETS says otherwise).
std::string AssetDir();
std::string AssetPath(const std::string& relative);

}  // namespace rt
