// The persistent key-value store: integers and strings under text keys, kept
// in an SQLite file in the data folder. Every write is committed before the
// call returns, so a killed process loses nothing it wrote; writes made while
// a Transaction is open land together at its commit, or not at all.
//
// A save that can't be used never stops the game, and is never thrown away:
// - busy (another program holds it): waited for up to the busy time, then
//   left as it is; this run plays on a copy in memory of what can be read;
// - read-only (file or folder), or any other failure to write: left as it
//   is, its keys copied into memory, one true log line;
// - damaged: moved aside (`.damaged-N`), every key that can still be read is
//   recovered into a fresh store;
// - empty, or a database that isn't a save of this game: moved aside
//   (`.empty-N`, `.foreign-N`) with its own log line, fresh store.
// notice() tells the game what the player should hear about it, once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace rt {

class KeyValueStore {
 public:
  KeyValueStore();  // in memory until Open
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens (or creates) the store file, waiting up to `busySeconds` for a file
  // another program holds. Returns false when writes can't go to the file;
  // the store then keeps working in memory (with the file's keys if they
  // could be read).
  bool Open(const std::string& file, float busySeconds = 2.0f);
  void Close();
  const std::string& file() const { return file_; }
  // True while writes go to the file.
  bool saving() const { return saving_; }

  // While the file can't take writes (busy, read-only, disk full) the run
  // goes on in memory, and what changed since is kept beside the save in
  // `file.pending` (written whole, atomically, after every write). TryAgain
  // (the runtime calls it every couple of seconds) writes it into the file
  // as soon as the file takes it and goes back to the file; a run that ends
  // first leaves the side file, and the next Open merges it, once.
  bool waitingForFile() const { return waiting_; }
  bool TryAgain();
  // A disk that fills up, for tests: from now on every write the file is
  // asked to take fails as on a full disk, until called with false.
  void SimulateFullDisk(bool full) { fullDisk_ = full; }

  // Integers out of the game's range (a value another program stored) read
  // clamped to it, with one log line per key. A value stored with another
  // storage type reads for what it means: the text "1100" or the real 1100.0
  // as 1100 (a fraction rounded), NULL as missing, with one log line per key.
  int GetInt(const std::string& key, int fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  bool HasKey(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Every key with its value, in key order (for the input journal's record of a run).
  struct Entry {
    std::string key;
    bool isInt = false;
    long long intValue = 0;
    std::string text;
  };
  std::vector<Entry> Entries() const;

  // What the player should be told about the save this run, if anything.
  enum class Notice {
    None,
    NotSaved,   // progress can't be saved right now (busy, read-only, disk trouble)
    Recovered,  // the save was damaged; what could be read was kept
  };
  Notice notice() const { return notice_; }
  // The writes land but will not outlive this run (the browser's storage
  // refused them or is missing): the player hears NotSaved, as for a file
  // that can't be written, also when told before Open; a damaged save's
  // notice is not replaced. One log line.
  void ReportNotKept(const std::string& why);
  int recoveredKeys() const { return recovered_; }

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
  // group has landed (they are dropped with it), so the log never tells of a
  // write that did not happen. When the file can't take the group (read-only,
  // busy, disk full), the store moves to memory and the group lands there.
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
  struct Impl;
  struct Op;
  enum class Fault { None, Busy, ReadOnly, Damaged, Empty, Foreign, Unusable };

  Fault TryOpen(const std::string& file, int busyMs, std::string& reason);
  void UseMemory();
  // Replaces the store with a memory copy of `from` (or an empty one if it
  // can't be read); the number of keys copied, or -1.
  int CopyIntoMemory(sqlite3* from);
  // Leaves the file as it is and goes on in memory with what can be read of
  // it: from the open connection mid-run, from a read-only one at Open.
  void KeepInMemory(const std::string& why, bool fromOpenConnection);
  // Moves the file (and its -wal, -shm) to file.<kind>-N; the new name, or "" if it can't be moved.
  std::string MoveAside(const char* kind);
  // Copies every row of `from` that can still be read into the open store.
  int Salvage(const std::string& from);
  void StartAfreshFromDamaged(const std::string& reason, bool atOpen);

  void Begin();
  bool End(bool commit);
  int Step(const Op& op);
  bool Replay(const std::vector<Op>& ops);
  // Runs one write. Outside a transaction a failure is mended (damaged file
  // moved aside, unwritable file left for memory) and the write tried again
  // once; inside one it drops the group (End mends and replays it).
  void Write(const Op& op);
  // A write that failed with `code`: true when the store was mended and the write is worth repeating.
  bool Mend(const char* what, int code);

  // --- earnings kept while the file can't take them
  void StartWaiting();
  void NotePending(const Op& op);
  void WritePendingFile();
  // Merges `file.pending` of an earlier run into the open store, once.
  void MergePendingFile();
  static bool ReadPending(const std::string& side, std::vector<Op>& ops, std::string& id, bool* unread = nullptr);
  // Kept keys of a run that could not read the save at all (its memory copy
  // started empty): only what adds to the save, a key it lacks or a larger
  // number, never less than it holds.
  std::vector<Op> OnlyAdding(const std::vector<Op>& ops) const;
  std::vector<Op> PendingOps() const;
  std::vector<Op> AllOps() const;
  // One owner of the save at a time: an exclusive lock on `file.lock`, held
  // for the run. False when another copy of the game holds it.
  bool TakeOwnership();
  void ReleaseOwnership();
  // A table without its key constraint (another program's making) gets it
  // back, keeping the last row of every key.
  void RestoreKeyConstraint();

  std::unique_ptr<Impl> impl_;
  std::string file_;
  bool saving_ = false;
  bool waiting_ = false;
  bool pendingAll_ = false;           // a DeleteAll since the file stopped taking writes
  std::set<std::string> pendingKeys_;  // keys changed since
  bool fullDisk_ = false;
  bool unreadBase_ = false;  // the memory copy started without the file's keys
  int lockFd_ = -1;
  bool sideFileFailed_ = false;
  mutable std::set<std::string> convertedKeys_;
  Notice notice_ = Notice::None;
  std::string notKept_;  // why storage keeps nothing past the run (ReportNotKept)
  int recovered_ = 0;
  mutable std::set<std::string> clampedKeys_;
};

}  // namespace rt
