// The persistent key-value store: integers and strings under text keys, kept
// in an SQLite file in the data folder. Every write is committed before the
// call returns, so a killed process loses nothing it wrote; writes made while
// a Transaction is open land together at its commit, or not at all. A damaged
// or unreadable file is moved aside with one log line and a fresh store is
// used; the game never stops over it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

  // A group of writes that land together or not at all:
  //
  //   rt::KeyValueStore::Transaction tx(store());
  //   store().SetInt(unlockKey, next);
  //   store().SetInt(coinsKey, balance + 50);
  //   tx.LogAfterCommit("unlocked " + std::to_string(next));
  //   tx.Commit();
  //
  // Reads inside see the group's own writes. A transaction that goes out of
  // scope without Commit drops every write made since it began. One opened
  // while another is open joins it: its Commit only says "my part is done",
  // the outermost Commit decides, and an inner one left uncommitted drops the
  // whole group. Log lines given to LogAfterCommit are written only once the
  // group is on disk (they are dropped with it), so the log never tells of a
  // write that did not happen.
  class Transaction {
   public:
    explicit Transaction(KeyValueStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // True when the writes landed (for an inner transaction: when nothing in
    // the group has failed so far). Later calls return the first answer.
    bool Commit();
    void LogAfterCommit(std::string line);

   private:
    KeyValueStore& store_;
    bool done_ = false;
    bool result_ = false;
  };
  bool inTransaction() const;

 private:
  friend class Transaction;
  void Begin();
  bool End(bool commit);
  // Runs one write (`step` binds, steps and returns the result code). Outside
  // a transaction a file found damaged is moved aside and the write tried
  // again once; inside one a failure drops the whole group.
  void Write(const char* what, const std::function<int()>& step);
  struct Impl;
  bool OpenFile(const std::string& file, std::string& reason);
  void MoveAside(const std::string& reason);
  bool Recover(const char* what, int code);
  std::unique_ptr<Impl> impl_;
  std::string file_;
};

}  // namespace rt
