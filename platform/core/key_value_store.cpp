#include "platform/core/key_value_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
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

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  }
  ~Statement() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};

std::string Text(sqlite3_stmt* s, int column) {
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

}  // namespace

struct KeyValueStore::Op {
  enum Type { Int, String, Delete, Clear } type;
  std::string key;
  int ival = 0;
  std::string sval;
};

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  // The open transaction, if any: how deeply nested, whether an inner one was
  // left uncommitted, the first failure of a write in it, its writes (to
  // write again after a mend) and what to log once it has landed.
  int depth = 0;
  bool abandoned = false;
  int failCode = 0;
  std::vector<Op> ops;
  std::vector<std::string> afterCommit;

  ~Impl() { Close(); }
  void Close() {
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    get = put = del = nullptr;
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
  int Prepare(std::string& reason) {
    int rc = sqlite3_prepare_v2(db, "SELECT kind, ival, sval FROM kv WHERE key = ?1", -1, &get, nullptr);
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

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::UseMemory() {
  impl_->Close();
  sqlite3_open(":memory:", &impl_->db);
  std::string reason;
  impl_->Init(reason);
}

// --- opening

KeyValueStore::Fault KeyValueStore::TryOpen(const std::string& file, int busyMs, std::string& reason) {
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
  std::string why;
  rc = impl_->Init(why);
  if (rc != SQLITE_OK) return fail(rc, why);
  return Fault::None;
}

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

void KeyValueStore::KeepInMemory(const std::string& why, bool fromOpenConnection) {
  int keys = -1;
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
    }
    if (keys < 0) UseMemory();
  }
  saving_ = false;
  notice_ = Notice::NotSaved;
  Log::Write("Store: " + file_ + " " + why + "; left it as it is and " +
             (keys >= 0 ? "read its " + std::to_string(keys) + " keys" : "could not read it") +
             "; progress is kept in memory only this run");
}

std::string KeyValueStore::MoveAside(const char* kind) {
  std::error_code ec;
  std::string aside;
  for (int n = 1;; ++n) {
    aside = file_ + "." + kind + "-" + std::to_string(n);
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(file_, aside, ec);
  if (ec) return "";
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignore;
    if (fs::exists(file_ + suffix, ignore)) fs::rename(file_ + suffix, aside + suffix, ignore);
  }
  return aside;
}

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

bool KeyValueStore::Open(const std::string& file, float busySeconds) {
  file_ = file;
  saving_ = false;
  // Storage told before the save was opened to keep nothing still keeps nothing.
  notice_ = notKept_.empty() ? Notice::None : Notice::NotSaved;
  recovered_ = 0;
  clampedKeys_.clear();
  std::error_code ec;
  const fs::path path(file);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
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
    const bool fileReadOnly = !Writable(path), folderReadOnly = !Writable(folder);
    if (fileReadOnly || folderReadOnly) {
      KeepInMemory(std::string("can't be written (read-only ") + (fileReadOnly ? "file" : "folder") + ")", false);
      return false;
    }
    std::error_code e1, e2;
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
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(std::clamp(busySeconds, 0.0f, 60.0f) * 1000));
  std::string reason;
  Fault fault;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    fault = TryOpen(file, static_cast<int>(std::max<int64_t>(left.count(), 0)), reason);
    if (fault != Fault::Busy || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  switch (fault) {
    case Fault::None:
      saving_ = true;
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
  file_.clear();
  saving_ = false;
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
  sqlite3_stmt* s = impl_->get;
  if (!s) return fallback;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int result = fallback;
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 0) {
    const sqlite3_int64 v = sqlite3_column_int64(s, 1);
    result = static_cast<int>(std::clamp<sqlite3_int64>(v, INT_MIN, INT_MAX));
    if (result != v && clampedKeys_.insert(key).second)
      Log::Write("Store: \"" + key + "\" holds " + std::to_string(v) + ", more than the game can hold; read as " +
                 std::to_string(result));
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
  if (op.type == Op::Clear) {
    const int rc = sqlite3_exec(impl_->db, "DELETE FROM kv", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? SQLITE_DONE : rc;
  }
  sqlite3_stmt* s = op.type == Op::Delete ? impl_->del : impl_->put;
  if (!s) return SQLITE_MISUSE;
  sqlite3_bind_text(s, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_TRANSIENT);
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
    impl_->ops.push_back(op);
    if (impl_->abandoned || impl_->failCode != 0) return;
    const int rc = Step(op);
    if (rc != SQLITE_DONE) impl_->failCode = rc;
    return;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int rc = Step(op);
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
  if (rc != SQLITE_OK) impl_->failCode = rc;
}

bool KeyValueStore::End(bool commit) {
  if (impl_->depth <= 0) return false;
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
  if (!landed && impl_->db && !sqlite3_get_autocommit(impl_->db))
    sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (!landed && !abandoned && failCode != 0) {
    // The file could not take the group: mend the store, then write the group again.
    if (Mend("group of writes", failCode)) landed = Replay(ops);
    if (!landed)
      Log::Write("Store: a group of " + std::to_string(ops.size()) + " writes was dropped (" +
                 sqlite3_errstr(failCode) + ")");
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
  if (done_) return result_;
  done_ = true;
  result_ = store_.End(true);
  return result_;
}

void KeyValueStore::Transaction::LogAfterCommit(std::string line) {
  if (!done_) store_.impl_->afterCommit.push_back(std::move(line));
}

}  // namespace rt
