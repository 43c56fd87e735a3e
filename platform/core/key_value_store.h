// The persistent key-value store: integers and strings under text keys, kept
// in an SQLite file in the data folder. Every write is committed before the
// call returns, so a killed process loses nothing it wrote. A damaged or
// unreadable file is moved aside with one log line and a fresh store is used;
// the game never stops over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rt {

class KeyValueStore {
 public:
  KeyValueStore();  // in memory until Open
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens (or creates) the store file. Returns false only when no file could be
  // used at all; the store then keeps working in memory.
  bool Open(const std::string& file);
  void Close();
  const std::string& file() const { return file_; }

  int GetInt(const std::string& key, int fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  bool HasKey(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

 private:
  struct Impl;
  bool OpenFile(const std::string& file, std::string& reason);
  void MoveAside(const std::string& reason);
  void Recover(const char* what, int code);
  std::unique_ptr<Impl> impl_;
  std::string file_;
};

}  // namespace rt
