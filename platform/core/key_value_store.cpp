/*
 * Keeps integers and strings under text keys in an SQLite table, and carries on in an in-memory
 * database when the file cannot be used. Changes travel as Op values: Write and Replay hand them
 * to Step, which runs them on the current connection. When the file refuses a write, Mend swaps
 * the connection for a memory copy or a fresh file and the write is made again. While waiting_ is
 * set, changed keys are tracked and written to a side file; TryAgain writes them to the save later
 * in the run, and otherwise the next successful Open merges the side file.
 */
#include "platform/core/key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "platform/core/log.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"  // 0 = integer, 1 = string
    " ival INTEGER,"
    " sval TEXT)";

// Owns a prepared statement for the length of a scope. A null db or SQL that does not compile
// leaves s null, so callers test the object before stepping it; finalizing null does nothing.
struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  }
  ~Statement() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};

std::string Text(sqlite3_stmt* s, int column) {
  // The text is fetched before its byte count because fetching may convert the stored value, and
  // the count is of the converted form. A NULL column comes back as an empty string.
  const unsigned char* t = sqlite3_column_text(s, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, column))) : "";
}

// A file name as an SQLite URI path.
std::string UriPath(const std::string& file) {
  std::string out;
  for (char c : fs::absolute(file).string()) {
    if (c == '?' || c == '#' || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

bool Writable(const fs::path& p) { return access(p.c_str(), W_OK) == 0; }

// A whole number written as text (another program's way of storing one), or a
// real: what it means, rounded to the nearest whole number.
std::optional<sqlite3_int64> NumberIn(std::string text) {
  const size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
  if (a == std::string::npos) return std::nullopt;
  text = text.substr(a, b - a + 1);
  // Whole numbers go through from_chars first so that large ones stay exact; a double holds them
  // exactly just up to 2^53. What is left, such as "3.6", goes through strtod and is rounded to 4,
  // while "12abc" fails both because neither stops at the end.
  sqlite3_int64 v = 0;
  const char* end = text.data() + text.size();
  if (auto [at, ec] = std::from_chars(text.data(), end, v); ec == std::errc() && at == end) return v;
  // strtod, not from_chars: the browser build's library has no floating-point from_chars.
  char* stop = nullptr;
  const double d = std::strtod(text.c_str(), &stop);
  if (stop == end && std::isfinite(d)) return static_cast<sqlite3_int64>(std::clamp(std::round(d), -9.2e18, 9.2e18));
  return std::nullopt;
}

const char* StorageName(int type) {
  switch (type) {
    case SQLITE_TEXT: return "text";
    case SQLITE_FLOAT: return "a real";
    case SQLITE_BLOB: return "a blob";
    case SQLITE_NULL: return "nothing";
    default: return "a whole number";
  }
}

}  // namespace

struct KeyValueStore::Op {
  enum Type { Int, String, Delete, Clear, Mark } type;  // Mark: a side file merged (its id in `key`)
  std::string key;
  int ival = 0;
  std::string sval;
};

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* mark = nullptr;
  // The open transaction, if any: how deeply nested, whether an inner one was
  // left uncommitted, the first failure of a write in it, its writes (to
  // write again after a mend) and what to log once it has landed.
  int depth = 0;
  bool abandoned = false;
  int failCode = 0;
  std::vector<Op> ops;
  std::vector<std::string> afterCommit;

  ~Impl() { Close(); }
  // Can be called repeatedly, since each pointer is set to null and SQLite accepts null here.
  // depth is left alone so that the End calls still owed by open transactions stay balanced.
  void Close() {
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    sqlite3_finalize(mark);
    get = put = del = mark = nullptr;
    // close_v2 is needed because TryOpen can call Close while one of its Statement objects is
    // alive; the connection then goes when that statement is finalized.
    if (db) sqlite3_close_v2(db);  // an open transaction is rolled back
    db = nullptr;
    if (depth > 0) abandoned = true;  // and commits nothing
  }
  int Exec(const char* sql, std::string& reason) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) reason = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return rc;
  }
  // The readers depend on the column order of get: 0 is kind, 1 is ival, 2 is sval. mark is not
  // prepared here because its table is made in Step at the first merge.
  int Prepare(std::string& reason) {
    // The last row of the key, should a table without its key constraint hold several.
    int rc = sqlite3_prepare_v2(db, "SELECT kind, ival, sval FROM kv WHERE key = ?1 ORDER BY rowid DESC LIMIT 1", -1,
                                &get, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, kind, ival, sval) VALUES(?1, ?2, ?3, ?4)", -1,
                              &put, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr);

    if (rc != SQLITE_OK) reason = sqlite3_errmsg(db);
    return rc;
  }
  int Init(std::string& reason) {
    int rc = Exec("PRAGMA journal_mode=WAL", reason);
    if (rc == SQLITE_OK) rc = Exec("PRAGMA synchronous=FULL", reason);
    if (rc == SQLITE_OK) rc = Exec(kSchema, reason);

    if (rc == SQLITE_OK) rc = Prepare(reason);
    return rc;
  }
  int Count() {
    Statement n(db, "SELECT count(*) FROM kv");
    return n && sqlite3_step(n.s) == SQLITE_ROW ? sqlite3_column_int(n.s, 0) : -1;
  }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) { UseMemory(); }

// The database is closed before the lock goes, so another copy of the game cannot get the lock
// while this one still has the file open.
KeyValueStore::~KeyValueStore() {
  impl_->Close();
  ReleaseOwnership();
}

void KeyValueStore::UseMemory() {
  impl_->Close();
  sqlite3_open(":memory:", &impl_->db);
  std::string reason;
  impl_->Init(reason);
}

// --- opening

KeyValueStore::Fault KeyValueStore::TryOpen(const std::string& file, int busyMs, std::string& reason) {
  // SQLite's extended codes keep the primary code in the low byte: 1544 is 6 * 256 + 8, so it is
  // sorted as 8, SQLITE_READONLY.
  auto classify = [](int rc) {
    switch (rc & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED: return Fault::Busy;
      case SQLITE_READONLY:
      case SQLITE_PERM:
      case SQLITE_AUTH: return Fault::ReadOnly;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB: return Fault::Damaged;
      default: return Fault::Unusable;
    }
  };
  auto fail = [&](int rc, const std::string& why) {
    reason = why;
    impl_->Close();
    return classify(rc);
  };
  impl_->Close();
  int rc = sqlite3_open_v2(file.c_str(), &impl_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, impl_->db ? sqlite3_errmsg(impl_->db) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(impl_->db, std::max(busyMs, 0));
  // SQLite falls back to read-only when the file is write-protected, and the open still succeeds.
  if (sqlite3_db_readonly(impl_->db, "main") == 1) return fail(SQLITE_READONLY, "opened read-only");
  {
    // quick_check reads every page: a damaged file shows up here, not in the middle of play.
    Statement check(impl_->db, "PRAGMA quick_check");
    if (!check) return fail(sqlite3_errcode(impl_->db), sqlite3_errmsg(impl_->db));
    rc = sqlite3_step(check.s);
    if (rc != SQLITE_ROW) return fail(rc, sqlite3_errmsg(impl_->db));
    const std::string verdict = Text(check.s, 0);
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + verdict);
  }
  {
    // A database of some other program: tables, but not ours.
    Statement tables(impl_->db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!tables) return fail(sqlite3_errcode(impl_->db), sqlite3_errmsg(impl_->db));
    std::vector<std::string> names;
    while ((rc = sqlite3_step(tables.s)) == SQLITE_ROW) names.push_back(Text(tables.s, 0));
    if (rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(impl_->db));
    const bool ours = std::find(names.begin(), names.end(), "kv") != names.end();
    if (!names.empty() && !ours) {
      reason = "its tables are " + names.front() + (names.size() > 1 ? " and others" : "");
      impl_->Close();
      return Fault::Foreign;
    }
    if (ours && !Statement(impl_->db, "SELECT key, kind, ival, sval FROM kv LIMIT 0")) {
      reason = std::string("its kv table is not ours: ") + sqlite3_errmsg(impl_->db);
      impl_->Close();
      return Fault::Foreign;
    }
  }
  // Runs before Init so that the statements are prepared against the rebuilt table.
  RestoreKeyConstraint();
  std::string why;
  rc = impl_->Init(why);
  if (rc != SQLITE_OK) return fail(rc, why);
  return Fault::None;
}

// Rebuilds a kv table that has no unique index, since INSERT OR REPLACE would then add a second
// row instead of replacing the first. Rows (a, 1) and (a, 5) become (a, 5). In a new file kv does
// not exist yet, so the row count cannot be compiled and the method returns without a change.
void KeyValueStore::RestoreKeyConstraint() {
  int n = 0, keys = 0;
  {
    Statement unique(impl_->db, "SELECT count(*) FROM pragma_index_list('kv') WHERE \"unique\" = 1");
    Statement rows(impl_->db, "SELECT count(*), count(DISTINCT key) FROM kv");
    if (!unique || sqlite3_step(unique.s) != SQLITE_ROW || sqlite3_column_int(unique.s, 0) > 0) return;
    if (!rows || sqlite3_step(rows.s) != SQLITE_ROW) return;
    n = sqlite3_column_int(rows.s, 0), keys = sqlite3_column_int(rows.s, 1);
  }  // done with before the table is rebuilt
  // The last row of every key wins, as it did for reading; a missing kind is
  // taken from where the value sits.
  std::string reason;
  const int rc = impl_->Exec(
      "BEGIN IMMEDIATE;"
      "CREATE TABLE kv_restored (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, sval TEXT);"
      "INSERT OR REPLACE INTO kv_restored(key, kind, ival, sval)"
      " SELECT key, coalesce(kind, CASE WHEN ival IS NULL AND sval IS NOT NULL THEN 1 ELSE 0 END), ival, sval"
      " FROM kv WHERE key IS NOT NULL ORDER BY rowid;"
      "DROP TABLE kv;"
      "ALTER TABLE kv_restored RENAME TO kv;"
      "COMMIT;",
      reason);
  if (rc != SQLITE_OK) {
    // A failed statement can leave the BEGIN open, and Init must not run inside it. Autocommit is
    // off exactly while a transaction is open.
    if (!sqlite3_get_autocommit(impl_->db)) sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Write("Store: " + file_ + " has no key constraint; could not restore it (" + reason +
               "); each key is read from its last row");
    return;
  }
  Log::Write("Store: " + file_ + " had no key constraint; restored it, keeping the last of " + std::to_string(n) +
             " rows for each of its " + std::to_string(keys) + " keys");
}

// Swaps the store for a memory copy of from and returns its number of keys, or -1 when there is no
// usable copy and the memory store starts empty.
int KeyValueStore::CopyIntoMemory(sqlite3* from) {
  sqlite3* mem = nullptr;
  sqlite3_open(":memory:", &mem);
  bool copied = false;
  if (from) {
    if (sqlite3_backup* b = sqlite3_backup_init(mem, "main", from, "main")) {
      copied = sqlite3_backup_step(b, -1) == SQLITE_DONE;
      sqlite3_backup_finish(b);
    }
  }
  if (!copied) {  // a part copied is no copy: start the memory store empty
    sqlite3_close_v2(mem);
    mem = nullptr;
    sqlite3_open(":memory:", &mem);
  }
  // from may be impl_->db itself, so the old connection is closed after the copy is complete.
  impl_->Close();
  impl_->db = mem;
  std::string reason;
  if (impl_->Init(reason) != SQLITE_OK) {  // what was copied is not a store after all
    UseMemory();
    return -1;
  }
  return copied ? impl_->Count() : -1;
}

void KeyValueStore::ReportNotKept(const std::string& why) {
  if (!notKept_.empty()) return;
  notKept_ = why;
  if (notice_ == Notice::None) notice_ = Notice::NotSaved;
  Log::Write("Store: " + (file_.empty() ? std::string("the save") : file_) + " is not kept past this run (" + why +
             "); progress is kept in memory until the game closes");
}

// Leaves the file alone and moves the run to memory. Mend passes true because its connection is
// still open and can be copied directly; the other callers pass false, and the file is then read
// through new read-only connections.
void KeyValueStore::KeepInMemory(const std::string& why, bool fromOpenConnection) {
  int keys = -1;
  bool stale = false;  // read from the file alone, which may lag behind its write-ahead log
  if (fromOpenConnection) {
    keys = CopyIntoMemory(impl_->db);
  } else {
    impl_->Close();
    // Read-only, then (for a folder where even the shared-memory file can't
    // be made) as a file nobody changes.
    const std::pair<std::string, int> ways[] = {
        {file_, SQLITE_OPEN_READONLY},
        {"file:" + UriPath(file_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}};
    for (const auto& [name, flags] : ways) {
      sqlite3* ro = nullptr;
      if (sqlite3_open_v2(name.c_str(), &ro, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(ro, 100);
        keys = CopyIntoMemory(ro);
      }
      sqlite3_close_v2(ro);
      if (keys >= 0) break;
      // Reached when a way gave nothing, so a success on the second way leaves stale set:
      // immutable=1 makes SQLite ignore the write-ahead log.
      stale = true;
    }
    if (keys < 0) UseMemory();
  }
  // Cleared before StartWaiting, whose Replay goes through Step; with fullDisk_ set, Step refuses
  // writes for as long as saving_ is true.
  saving_ = false;
  notice_ = Notice::NotSaved;
  Log::Write("Store: " + file_ + " " + why + "; left it as it is and " +
             (keys >= 0 ? "read its " + std::to_string(keys) + " keys" : "could not read it") +
             "; progress is kept in memory and in " + file_ + ".pending until the file takes it again");
  // Remembers that play began without the file's full contents, which makes later merges go
  // through OnlyAdding. If the store is already waiting, the first answer stands.
  if (!waiting_) unreadBase_ = keys < 0 || stale;
  StartWaiting();
}

// --- earnings kept while the file can't take them

void KeyValueStore::StartWaiting() {
  if (waiting_) return;
  waiting_ = true;
  pendingAll_ = false;
  pendingKeys_.clear();
  // What an earlier run could not write is part of this one's, and stays pending.
  std::vector<Op> ops;
  std::string id;
  bool unread = false;
  // The next WritePendingFile replaces the side file whole, so keys from the earlier run must be
  // in pendingKeys_ by then or they would be lost.
  if (ReadPending(file_ + ".pending", ops, id, &unread) && Replay(ops))
    for (const Op& op : ops) pendingKeys_.insert(op.key);
}

// Notes which keys changed, not their values; PendingOps looks the values up when they are needed.
// Three writes to one key therefore become one op with the last value. After a clear the keys
// noted earlier are dropped, as the clear covers them.
void KeyValueStore::NotePending(const Op& op) {
  if (op.type == Op::Clear) {
    pendingAll_ = true;
    pendingKeys_.clear();
  } else if (op.type != Op::Mark) {
    pendingKeys_.insert(op.key);
  }
}

// Reads the current store, so it must run while impl_ still holds the memory copy. The clear goes
// first because the keys noted beside it were written after it. A noted key with no row has been
// deleted since.
std::vector<KeyValueStore::Op> KeyValueStore::PendingOps() const {
  std::vector<Op> ops;
  if (pendingAll_) ops.push_back({Op::Clear, "", 0, ""});
  for (const std::string& key : pendingKeys_) {
    sqlite3_stmt* s = impl_->get;
    Op op{Op::Delete, key, 0, ""};
    if (s) {
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) {
        if (sqlite3_column_int(s, 0) == 1) op.type = Op::String, op.sval = Text(s, 2);
        else op.type = Op::Int, op.ival = static_cast<int>(sqlite3_column_int64(s, 1));
      }
      sqlite3_reset(s);
    }
    ops.push_back(std::move(op));
  }
  return ops;
}

std::vector<KeyValueStore::Op> KeyValueStore::AllOps() const {
  std::vector<Op> ops{{Op::Clear, "", 0, ""}};
  for (const Entry& e : Entries())
    ops.push_back(e.isInt ? Op{Op::Int, e.key, static_cast<int>(e.intValue), ""} : Op{Op::String, e.key, 0, e.text});
  return ops;
}

// Written whole to a new file and renamed over the old one, so a kill at any
// moment leaves the last complete side file.
void KeyValueStore::WritePendingFile() {
  if (file_.empty()) return;
  nlohmann::json keys = nlohmann::json::array();
  for (const Op& op : PendingOps()) {
    if (op.type == Op::Clear) continue;  // a clear shows as deletes of the keys it took
    // A side file entry looks like {"k":"coins","i":120}, with s in place of i for a string and d
    // for a delete.
    nlohmann::json k = {{"k", op.key}};
    if (op.type == Op::Int) k["i"] = op.ival;
    else if (op.type == Op::String) k["s"] = op.sval;
    else k["d"] = true;
    keys.push_back(std::move(k));
  }
  static int serial = 0;
  // Each writing gets a new id, from the process, the clock and a counter, so merged_pending can
  // tell a side file already merged from a later one.
  const std::string id = std::to_string(getpid()) + "-" +
                         std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + "-" +
                         std::to_string(++serial);
  const std::string text = nlohmann::json{{"pending", 1}, {"id", id}, {"unread", unreadBase_}, {"keys", keys}}.dump();
  const std::string tmp = file_ + ".pending.tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A short write counts as failure, and fsync comes before the rename: otherwise a power cut
  // could leave the new name on a file whose contents had not reached the disk.
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(tmp, file_ + ".pending", ec);
  if (!ok || ec) {
    fs::remove(tmp, ec);
    const fs::path folder = fs::path(file_).has_parent_path() ? fs::path(file_).parent_path() : fs::path(".");
    if (!sideFileFailed_ && Writable(folder)) Log::Write("Store: cannot keep " + file_ + ".pending either; what is earned now lives in memory only");
    sideFileFailed_ = true;
  }
}

bool KeyValueStore::ReadPending(const std::string& side, std::vector<Op>& ops, std::string& id, bool* unread) {
  std::ifstream in(side, std::ios::binary);
  if (!in) return false;
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || !j.contains("keys") || !j["keys"].is_array())
    return false;
  id = j["id"].get<std::string>();
  if (unread) *unread = j.value("unread", false) == true;
  for (const auto& k : j["keys"]) {
    if (!k.is_object() || !k.contains("k") || !k["k"].is_string()) continue;
    Op op{Op::Delete, k["k"].get<std::string>(), 0, ""};
    if (k.contains("i") && k["i"].is_number_integer()) {
      op.type = Op::Int;
      op.ival = static_cast<int>(std::clamp<int64_t>(k["i"].get<int64_t>(), INT_MIN, INT_MAX));
    } else if (k.contains("s") && k["s"].is_string()) {
      op.type = Op::String;
      op.sval = k["s"].get<std::string>();
    }
    ops.push_back(std::move(op));
  }
  return true;
}

void KeyValueStore::MergePendingFile() {
  const std::string side = file_ + ".pending";
  std::error_code ec;
  if (!fs::exists(side, ec)) return;
  std::vector<Op> ops;
  std::string id;
  bool unread = false;
  if (!ReadPending(side, ops, id, &unread)) {
    const std::string aside = side + ".unreadable";
    fs::rename(side, aside, ec);
    Log::Write("Store: " + side + " can't be read; moved it to " + aside);
    return;
  }
  {
    // If merged_pending does not exist yet, the statement does not compile and the side file
    // counts as new. Merging twice could set keys back to old values after a later run had changed
    // them.
    Statement seen(impl_->db, "SELECT 1 FROM merged_pending WHERE id = ?1");
    if (seen) sqlite3_bind_text(seen.s, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    if (seen && sqlite3_step(seen.s) == SQLITE_ROW) {  // merged before the file could be removed
      fs::remove(side, ec);
      return;
    }
  }
  if (unread) ops = OnlyAdding(ops);
  const size_t n = ops.size();
  // The mark is in the same transaction as the keys. A kill after the commit but before the
  // removal leaves a file whose id is known, and the next successful Open just removes it.
  ops.push_back({Op::Mark, id, 0, ""});
  if (Replay(ops)) {
    fs::remove(side, ec);
    Log::Write("Store: merged the " + std::to_string(n) + " keys an earlier run could not save (" + side + ")");
  } else {
    Log::Write("Store: could not merge " + side + " yet; it stays for the next start");
  }
}

// Tries to go back from memory to the file. It refuses inside a transaction, because TryOpen
// replaces the connection the transaction runs on.
bool KeyValueStore::TryAgain() {
  if (!waiting_ || impl_->depth > 0 || file_.empty() || fullDisk_) return false;
  if (lockFd_ < 0 && !TakeOwnership()) return false;
  // Both lists are taken from the memory store, which TryOpen closes.
  const std::vector<Op> all = AllOps();
  std::vector<Op> pending = PendingOps();
  std::string reason;
  const bool opened = TryOpen(file_, 0, reason) == Fault::None;
  // OnlyAdding compares with the store that is open now, so it must come after TryOpen.
  if (opened && unreadBase_) pending = OnlyAdding(pending);
  if (opened && Replay(pending)) {
    unreadBase_ = false;
    saving_ = true;
    waiting_ = false;
    pendingKeys_.clear();
    pendingAll_ = false;
    std::error_code ec;
    fs::remove(file_ + ".pending", ec);
    Log::Write("Store: " + file_ + " takes writes again; wrote the " + std::to_string(pending.size()) +
               " keys changed meanwhile");
    return true;
  }
  // Not yet: back to the memory copy, as it was.
  UseMemory();
  Replay(all);
  return false;
}

// Filters changes made without sight of the file so that they cannot lower or erase what it holds.
// With 500 stored, a pending 120 is dropped and 700 is kept; a string is kept just when its key is
// missing, and deletes and clears are dropped.
std::vector<KeyValueStore::Op> KeyValueStore::OnlyAdding(const std::vector<Op>& ops) const {
  std::vector<Op> out;
  for (const Op& op : ops) {
    if (op.type == Op::Mark) out.push_back(op);
    if ((op.type != Op::Int && op.type != Op::String) || (HasKey(op.key) && op.type == Op::String)) continue;
    if (op.type == Op::Int && HasKey(op.key) && GetInt(op.key) >= op.ival) continue;
    out.push_back(op);
  }
  return out;
}

// Holds the save through an flock on a separate .lock file, for as long as lockFd_ stays open. The
// system drops the lock when the process ends, so a lock file left on disk blocks nobody. False
// means that someone else holds it.
bool KeyValueStore::TakeOwnership() {
  if (lockFd_ >= 0) return true;
  const int fd = ::open((file_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return true;  // a folder where no lock can be made: the file itself will say
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

void KeyValueStore::ReleaseOwnership() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

// Renames the database to the first free name, such as save.damaged-1 and then save.damaged-2, and
// returns that name, or an empty string on failure. The connection must be closed first.
std::string KeyValueStore::MoveAside(const char* kind) {
  std::error_code ec;
  std::string aside;
  for (int n = 1;; ++n) {
    aside = file_ + "." + kind + "-" + std::to_string(n);
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(file_, aside, ec);
  if (ec) return "";
  // The log and shared-memory files follow under the matching name: SQLite would otherwise miss
  // the log's changes in the moved file, and a fresh database at the old name would find a foreign
  // log beside it.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignore;
    if (fs::exists(file_ + suffix, ignore)) fs::rename(file_ + suffix, aside + suffix, ignore);
  }
  return aside;
}

// Copies the readable rows of a file moved aside into the store that is open now, so that store
// must be opened first. Returns the number of keys written, or 0 when the final Replay fails,
// since Replay writes the group whole or not at all.
int KeyValueStore::Salvage(const std::string& from) {
  sqlite3* old = nullptr;
  if (sqlite3_open_v2(from.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(old);
    return 0;
  }
  std::map<std::string, Op> rows;
  auto take = [&](sqlite3_stmt* s, int first) {
    if (sqlite3_column_type(s, first) != SQLITE_TEXT) return;
    Op op{Op::Int, Text(s, first), 0, ""};
    const int kind = sqlite3_column_int(s, first + 1);
    if (kind == 0 && sqlite3_column_type(s, first + 2) == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(s, first + 2);
      op.ival = static_cast<int>(std::clamp<sqlite3_int64>(v, INT_MIN, INT_MAX));
    } else if (kind == 1 && sqlite3_column_type(s, first + 3) == SQLITE_TEXT) {
      op.type = Op::String;
      op.sval = Text(s, first + 3);
    } else {
      return;  // not a row this store wrote
    }
    // emplace keeps the row found first, so the later walks add just the keys still missing.
    rows.emplace(op.key, op);
  };
  // The table from both ends (a damaged page stops a walk), then through the
  // keys' index, which may still lead to rows the walks could not reach.
  for (const char* sql : {"SELECT key, kind, ival, sval FROM kv ORDER BY rowid",
                          "SELECT key, kind, ival, sval FROM kv ORDER BY rowid DESC"}) {
    Statement walk(old, sql);
    while (walk && sqlite3_step(walk.s) == SQLITE_ROW) take(walk.s, 0);
  }
  {
    Statement keys(old, "SELECT key, rowid FROM kv INDEXED BY sqlite_autoindex_kv_1 ORDER BY key");
    Statement row(old, "SELECT key, kind, ival, sval FROM kv WHERE rowid = ?1");
    while (keys && row && sqlite3_step(keys.s) == SQLITE_ROW) {
      if (rows.count(Text(keys.s, 0))) continue;
      sqlite3_bind_int64(row.s, 1, sqlite3_column_int64(keys.s, 1));
      if (sqlite3_step(row.s) == SQLITE_ROW) take(row.s, 0);
      sqlite3_reset(row.s);
    }
  }
  sqlite3_close_v2(old);
  std::vector<Op> ops;
  for (auto& [key, op] : rows) ops.push_back(std::move(op));
  return Replay(ops) ? static_cast<int>(ops.size()) : 0;
}

// The order matters: the name must be free before TryOpen makes a fresh file there, and the store
// must be open before Salvage fills it. If no fresh file can be opened, the keys are recovered
// into memory.
void KeyValueStore::StartAfreshFromDamaged(const std::string& reason, bool atOpen) {
  impl_->Close();
  const std::string aside = MoveAside("damaged");
  if (aside.empty()) {
    KeepInMemory("is damaged (" + reason + ") and could not be moved aside", false);
    return;
  }
  std::string why;
  saving_ = TryOpen(file_, 0, why) == Fault::None;
  if (!saving_) UseMemory();
  recovered_ = Salvage(aside);
  notice_ = Notice::Recovered;
  Log::Write("Store: " + file_ + " is damaged (" + reason + ")" + (atOpen ? "" : " in the middle of the run") +
             "; moved it to " + aside + ", recovered " + std::to_string(recovered_) + " keys into a fresh store" +
             (saving_ ? "" : " kept in memory only this run (" + why + ")"));
}

// True means that writes go to the file; on false the store still works, from memory. State from a
// former file is reset first, and its lock is released.
bool KeyValueStore::Open(const std::string& file, float busySeconds) {
  file_ = file;
  saving_ = false;
  // Storage told before the save was opened to keep nothing still keeps nothing.
  notice_ = notKept_.empty() ? Notice::None : Notice::NotSaved;
  recovered_ = 0;
  waiting_ = false;
  unreadBase_ = false;
  sideFileFailed_ = false;
  clampedKeys_.clear();
  convertedKeys_.clear();
  ReleaseOwnership();
  std::error_code ec;
  const fs::path path(file);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const int busyMs = static_cast<int>(std::clamp(busySeconds, 0.0f, 60.0f) * 1000);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMs);
  // One copy of the game owns the save at a time (nothing is moved aside or
  // made afresh without it); another one waits out the busy time, then plays
  // on a read copy and takes the save over once the first copy lets it go.
  if (fs::is_directory(folder, ec) && Writable(folder))
    while (!TakeOwnership()) {
      if (std::chrono::steady_clock::now() >= until) {
        KeepInMemory("is in use by another copy of the game, still after " + std::to_string(busyMs) + " ms", false);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  if (!fs::exists(path, ec)) {
    if (!fs::is_directory(folder, ec) || !Writable(folder)) {
      UseMemory();
      notice_ = Notice::NotSaved;
      Log::Write("Store: cannot use " + file + " (" +
                 (fs::is_directory(folder, ec) ? "its folder is read-only" : "no folder " + folder.string()) +
                 "); progress is kept in memory only this run");
      return false;
    }
  } else {
    // The folder counts as well, because SQLite creates its -wal and -shm files beside the
    // database.
    const bool fileReadOnly = !Writable(path), folderReadOnly = !Writable(folder);
    if (fileReadOnly || folderReadOnly) {
      KeepInMemory(std::string("can't be written (read-only ") + (fileReadOnly ? "file" : "folder") + ")", false);
      return false;
    }
    std::error_code e1, e2;
    // SQLite accepts a zero-byte file as a new database, so this has to be found before opening. A
    // log with contents means the data may still be there, and the file is then opened as usual.
    const bool empty = fs::is_regular_file(path, e1) && fs::file_size(path, e1) == 0 && !e1 &&
                       (!fs::exists(file + "-wal", e2) || fs::file_size(file + "-wal", e2) == 0);
    if (empty) {
      const std::string aside = MoveAside("empty");
      if (aside.empty()) {
        KeepInMemory("is empty and could not be moved aside", false);
        return false;
      }
      Log::Write("Store: " + file + " is empty; moved it to " + aside + " and started a fresh store");
    }
  }

  // Another program holding the file: try again until the busy time is over.
  std::string reason;
  Fault fault;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // SQLite gets the time that is left as its own busy timeout. With busySeconds at 0 there is
    // still one attempt.
    fault = TryOpen(file, static_cast<int>(std::max<int64_t>(left.count(), 0)), reason);
    if (fault != Fault::Busy || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  switch (fault) {
    case Fault::None:
      saving_ = true;
      MergePendingFile();
      return true;
    case Fault::Busy:
      KeepInMemory("is in use by another program (" + reason + "), still after " +
                       std::to_string(static_cast<int>(std::clamp(busySeconds, 0.0f, 60.0f) * 1000)) + " ms",
                   false);
      return false;
    case Fault::ReadOnly:
      KeepInMemory("can't be written (" + reason + ")", false);
      return false;
    case Fault::Damaged:
      StartAfreshFromDamaged(reason, true);
      return saving_;
    case Fault::Foreign: {
      const std::string aside = MoveAside("foreign");
      if (aside.empty()) {
        KeepInMemory("is not a save of this game (" + reason + ") and could not be moved aside", false);
        return false;
      }
      Log::Write("Store: " + file + " is not a save of this game (" + reason + "); moved it to " + aside +
                 " and started a fresh store");
      std::string why;
      saving_ = TryOpen(file, 0, why) == Fault::None;
      if (!saving_) {
        UseMemory();
        notice_ = Notice::NotSaved;
        Log::Write("Store: cannot use " + file + " (" + why + "); progress is kept in memory only this run");
      }
      return saving_;
    }
    case Fault::Empty:
    case Fault::Unusable: break;
  }
  KeepInMemory("can't be used (" + reason + ")", false);
  return false;
}

void KeyValueStore::Close() {
  impl_->Close();
  ReleaseOwnership();
  file_.clear();
  saving_ = false;
  waiting_ = false;
  UseMemory();
}

// A write that failed mid-run. A damaged file is moved aside and what can be
// read goes into a fresh one; a file that can't take writes any more (made
// read-only, held by another program, disk full) is left as it is and the run
// goes on in memory. True when the write is worth trying again.
bool KeyValueStore::Mend(const char* what, int code) {
  if (!saving_) {
    Log::Write(std::string("Store: ") + what + " failed: " + sqlite3_errstr(code));
    return false;
  }
  const int primary = code & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
    StartAfreshFromDamaged(sqlite3_errstr(code), false);
  else
    KeepInMemory(std::string("can't take writes any more (") + what + " failed: " + sqlite3_errstr(code) + ")", true);
  return true;
}

// --- reading

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
  // get is shared by the readers and by PendingOps, so each of them resets it before returning;
  // binding a new key to a statement that is still stepping fails, and an open read would keep its
  // transaction alive.
  sqlite3_stmt* s = impl_->get;
  if (!s) return fallback;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int result = fallback;
  if (sqlite3_step(s) == SQLITE_ROW) {
    // What the value means, whatever storage type another program gave it.
    std::optional<sqlite3_int64> v;
    // Both types are read before a value is, because SQLite leaves a column's type undefined after
    // a conversion. sval is consulted when ival holds nothing to read, for example NULL.
    const int type = sqlite3_column_type(s, 1), textType = sqlite3_column_type(s, 2);
    int from = type;
    if (type == SQLITE_INTEGER) v = sqlite3_column_int64(s, 1);
    else if (type == SQLITE_FLOAT && std::isfinite(sqlite3_column_double(s, 1)))
      v = static_cast<sqlite3_int64>(std::clamp(std::round(sqlite3_column_double(s, 1)), -9.2e18, 9.2e18));
    else if (type == SQLITE_TEXT || type == SQLITE_BLOB) v = NumberIn(Text(s, 1));
    else if (textType == SQLITE_TEXT || textType == SQLITE_BLOB) from = textType, v = NumberIn(Text(s, 2));
    if (v) {
      result = static_cast<int>(std::clamp<sqlite3_int64>(*v, INT_MIN, INT_MAX));
      // A key is logged once per Open, as the insert succeeds just the first time. A stored
      // 5000000000 reads as 2147483647.
      if (result != *v && clampedKeys_.insert(key).second)
        Log::Write("Store: \"" + key + "\" holds " + std::to_string(*v) + ", more than the game can hold; read as " +
                   std::to_string(result));
      if ((from != SQLITE_INTEGER || sqlite3_column_int(s, 0) != 0) && convertedKeys_.insert(key).second)
        Log::Write("Store: \"" + key + "\" is stored as " + StorageName(from) + "; read as " + std::to_string(result));
    }
  }
  sqlite3_reset(s);
  return result;
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
  std::vector<Entry> out;
  Statement all(impl_->db, "SELECT key, kind, ival, sval FROM kv ORDER BY key");
  while (all && sqlite3_step(all.s) == SQLITE_ROW) {
    Entry e;
    e.key = Text(all.s, 0);
    e.isInt = sqlite3_column_int(all.s, 1) == 0;
    if (e.isInt) e.intValue = sqlite3_column_int64(all.s, 2);
    else e.text = Text(all.s, 3);
    out.push_back(std::move(e));
  }
  return out;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
  sqlite3_stmt* s = impl_->get;
  if (!s) return fallback;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::string result = fallback;
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 1) result = Text(s, 2);
  sqlite3_reset(s);
  return result;
}

bool KeyValueStore::HasKey(const std::string& key) const {
  sqlite3_stmt* s = impl_->get;
  if (!s) return false;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  bool found = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_reset(s);
  return found;
}

// --- writing

int KeyValueStore::Step(const Op& op) {
  if (!impl_->db) return SQLITE_MISUSE;
  // Just the file is refused: once Mend has moved the run to memory, saving_ is false and the same
  // write goes through.
  if (fullDisk_ && saving_) return SQLITE_FULL;
  if (op.type == Op::Clear) {
    const int rc = sqlite3_exec(impl_->db, "DELETE FROM kv", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? SQLITE_DONE : rc;
  }
  if (op.type == Op::Mark && !impl_->mark) {
    // The side files of earlier runs already merged into this save: a table made on the first merge.
    sqlite3_exec(impl_->db, "CREATE TABLE IF NOT EXISTS merged_pending (id TEXT PRIMARY KEY NOT NULL)", nullptr, nullptr,
                 nullptr);
    sqlite3_prepare_v2(impl_->db, "INSERT OR IGNORE INTO merged_pending(id) VALUES(?1)", -1, &impl_->mark, nullptr);
  }
  sqlite3_stmt* s = op.type == Op::Delete ? impl_->del : op.type == Op::Mark ? impl_->mark : impl_->put;
  if (!s) return SQLITE_MISUSE;
  sqlite3_bind_text(s, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_TRANSIENT);
  // put keeps its bindings after a reset, so each write sets all four, with NULL in the unused
  // value column.
  if (op.type == Op::Int) {
    sqlite3_bind_int(s, 2, 0);
    sqlite3_bind_int(s, 3, op.ival);
    sqlite3_bind_null(s, 4);
  } else if (op.type == Op::String) {
    sqlite3_bind_int(s, 2, 1);
    sqlite3_bind_null(s, 3);
    sqlite3_bind_text(s, 4, op.sval.data(), static_cast<int>(op.sval.size()), SQLITE_TRANSIENT);
  }
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc;
}

// Runs the ops in a transaction of its own, whole or not at all. It must not be called inside an
// open one, where BEGIN fails and the result is false. An empty list succeeds if the transaction
// itself does.
bool KeyValueStore::Replay(const std::vector<Op>& ops) {
  if (!impl_->db || sqlite3_exec(impl_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  for (const Op& op : ops)
    if (Step(op) != SQLITE_DONE) {
      sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  if (sqlite3_exec(impl_->db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

void KeyValueStore::Write(const Op& op) {
  if (impl_->depth > 0) {
    // Recorded even after a failure, because End may run the whole list again on another store.
    impl_->ops.push_back(op);
    if (impl_->abandoned || impl_->failCode != 0) return;
    const int rc = Step(op);
    if (rc != SQLITE_DONE) impl_->failCode = rc;
    return;
  }
  // The first failure lets Mend change the store, and the second try writes there. For a file
  // turned read-only, Step fails, Mend copies the store to memory and sets waiting_, and the
  // second Step succeeds and updates the side file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int rc = Step(op);
    if (rc == SQLITE_DONE && waiting_) {
      NotePending(op);
      WritePendingFile();
    }
    if (rc == SQLITE_DONE || attempt == 1 || !Mend(op.type == Op::Delete ? "delete" : "write", rc)) return;
  }
}

void KeyValueStore::SetInt(const std::string& key, int value) { Write({Op::Int, key, value, ""}); }
void KeyValueStore::SetString(const std::string& key, const std::string& value) { Write({Op::String, key, 0, value}); }
void KeyValueStore::DeleteKey(const std::string& key) { Write({Op::Delete, key, 0, ""}); }
void KeyValueStore::DeleteAll() { Write({Op::Clear, "", 0, ""}); }

// --- transactions

bool KeyValueStore::inTransaction() const { return impl_->depth > 0; }

void KeyValueStore::Begin() {
  if (impl_->depth++ > 0) return;
  impl_->abandoned = false;
  impl_->failCode = 0;
  impl_->ops.clear();
  impl_->afterCommit.clear();
  // IMMEDIATE takes the write lock now (waiting out the busy time), so the
  // group can't fail half-way for want of it.
  const int rc = impl_->db ? sqlite3_exec(impl_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_MISUSE;
  // A failed BEGIN is kept as the group's first failure: the writes are then just collected, and
  // End mends the store and replays them.
  if (rc != SQLITE_OK) impl_->failCode = rc;
}

bool KeyValueStore::End(bool commit) {
  if (impl_->depth <= 0) return false;
  // One inner rollback spoils the whole group. For an inner commit the result says whether the
  // group is unharmed so far, not that it has been stored.
  if (!commit) impl_->abandoned = true;
  if (--impl_->depth > 0) return !impl_->abandoned && impl_->failCode == 0;
  const std::vector<std::string> lines = std::move(impl_->afterCommit);
  const std::vector<Op> ops = std::move(impl_->ops);
  const bool abandoned = impl_->abandoned;
  int failCode = impl_->failCode;
  impl_->afterCommit.clear();
  impl_->ops.clear();
  impl_->abandoned = false;
  impl_->failCode = 0;
  bool landed = false;
  if (!abandoned && failCode == 0 && impl_->db) {
    const int rc = sqlite3_exec(impl_->db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
      landed = true;
    else
      failCode = rc;
  }
  // SQLite ends the transaction itself on some errors, so autocommit is asked first. The rollback
  // has to come before Mend, which may copy the open connection: a half-written group must not
  // reach the copy.
  if (!landed && impl_->db && !sqlite3_get_autocommit(impl_->db))
    sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (!landed && !abandoned && failCode != 0) {
    // The file could not take the group: mend the store, then write the group again.
    if (Mend("group of writes", failCode)) landed = Replay(ops);
    if (!landed)
      Log::Write("Store: a group of " + std::to_string(ops.size()) + " writes was dropped (" +
                 sqlite3_errstr(failCode) + ")");
  }
  if (landed && waiting_) {
    // The ops are noted in their order, so that a clear drops the keys before it and keeps those
    // after it. The side file is then written once for the group.
    for (const Op& op : ops) NotePending(op);
    WritePendingFile();
  }
  if (landed)
    for (const std::string& line : lines) Log::Write(line);
  return landed;
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(store) { store_.Begin(); }

KeyValueStore::Transaction::~Transaction() {
  if (!done_) store_.End(false);
}

bool KeyValueStore::Transaction::Commit() {
  // A second Commit repeats the first result and does not touch the store's depth.
  if (done_) return result_;
  done_ = true;
  result_ = store_.End(true);
  return result_;
}

void KeyValueStore::Transaction::LogAfterCommit(std::string line) {
  // Lines from inner transactions go to the same list and are written when the outermost one
  // lands; otherwise they are dropped.
  if (!done_) store_.impl_->afterCommit.push_back(std::move(line));
}

}  // namespace rt
