#include "platform/core/key_value_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"

namespace rt {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"  // 0 = integer, 1 = string
    " ival INTEGER,"
    " sval TEXT)";

struct Statement {
  sqlite3_stmt* s = nullptr;
  ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  // The open transaction, if any: how deeply nested, whether a write in it
  // failed (or an inner one was left uncommitted), and what to log at commit.
  int depth = 0;
  bool doomed = false;
  int failCode = 0;
  std::vector<std::string> afterCommit;

  ~Impl() { Close(); }
  void Close() {
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    get = put = del = nullptr;
    if (db) sqlite3_close_v2(db);  // an open transaction is rolled back
    db = nullptr;
    // A transaction still open sees its writes dropped: it commits nothing.
    if (depth > 0) doomed = true;
  }
  bool Exec(const char* sql, std::string& reason) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
      reason = msg ? msg : sqlite3_errmsg(db);
      sqlite3_free(msg);
      return false;
    }
    return true;
  }
  bool Prepare(std::string& reason) {
    if (sqlite3_prepare_v2(db, "SELECT kind, ival, sval FROM kv WHERE key = ?1", -1, &get, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, kind, ival, sval) VALUES(?1, ?2, ?3, ?4)", -1, &put,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr) != SQLITE_OK) {
      reason = sqlite3_errmsg(db);
      return false;
    }
    return true;
  }
  bool Init(std::string& reason) {
    return Exec("PRAGMA journal_mode=WAL", reason) && Exec("PRAGMA synchronous=FULL", reason) &&
           Exec(kSchema, reason) && Prepare(reason);
  }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {
  sqlite3_open(":memory:", &impl_->db);
  std::string reason;
  impl_->Init(reason);
}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::OpenFile(const std::string& file, std::string& reason) {
  impl_->Close();
  if (sqlite3_open_v2(file.c_str(), &impl_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    reason = impl_->db ? sqlite3_errmsg(impl_->db) : "cannot open";
    impl_->Close();
    return false;
  }
  sqlite3_busy_timeout(impl_->db, 2000);
  // quick_check reads every page: a damaged file shows up here, not in the middle of play.
  Statement check;
  if (sqlite3_prepare_v2(impl_->db, "PRAGMA quick_check", -1, &check.s, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(impl_->db);
    impl_->Close();
    return false;
  }
  int rc = sqlite3_step(check.s);
  if (rc != SQLITE_ROW) {
    reason = sqlite3_errmsg(impl_->db);
    impl_->Close();
    return false;
  }
  std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
  sqlite3_finalize(check.s);
  check.s = nullptr;
  if (verdict != "ok") {
    reason = "integrity check: " + verdict;
    impl_->Close();
    return false;
  }
  if (!impl_->Init(reason)) {
    impl_->Close();
    return false;
  }
  return true;
}

void KeyValueStore::MoveAside(const std::string& reason) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string aside;
  for (int n = 1;; ++n) {
    aside = file_ + ".damaged-" + std::to_string(n);
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(file_, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignore;
    if (fs::exists(file_ + suffix, ignore)) fs::rename(file_ + suffix, aside + suffix, ignore);
  }
  Log::Write("Store: " + file_ + " is damaged (" + reason + "); moved it to " + aside +
             " and started a fresh store");
}

bool KeyValueStore::Open(const std::string& file) {
  file_ = file;
  std::string reason;
  if (OpenFile(file, reason)) return true;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    MoveAside(reason);
    if (OpenFile(file, reason)) return true;
  }
  Log::Write("Store: cannot use " + file + " (" + reason + "); progress is kept in memory only this run");
  sqlite3_open(":memory:", &impl_->db);
  impl_->Init(reason);
  return false;
}

void KeyValueStore::Close() {
  impl_->Close();
  file_.clear();
  sqlite3_open(":memory:", &impl_->db);
  std::string reason;
  impl_->Init(reason);
}

// A write that finds the file damaged mid-run: move it aside and go on fresh.
// True when the write is worth trying again.
bool KeyValueStore::Recover(const char* what, int code) {
  if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) {
    Log::Write(std::string("Store: ") + what + " failed: " + sqlite3_errstr(code));
    return false;
  }
  if (file_.empty()) return false;
  impl_->Close();
  MoveAside(sqlite3_errstr(code));
  std::string reason;
  if (!OpenFile(file_, reason)) {
    sqlite3_open(":memory:", &impl_->db);
    impl_->Init(reason);
  }
  return true;
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
  sqlite3_stmt* s = impl_->get;
  if (!s) return fallback;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int result = fallback;
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 0) result = sqlite3_column_int(s, 1);
  sqlite3_reset(s);
  return result;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
  sqlite3_stmt* s = impl_->get;
  if (!s) return fallback;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::string result = fallback;
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 1) {
    const unsigned char* t = sqlite3_column_text(s, 2);
    result = t ? reinterpret_cast<const char*>(t) : "";
  }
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

void KeyValueStore::Write(const char* what, const std::function<int()>& step) {
  if (impl_->depth > 0) {
    if (impl_->doomed || !impl_->db) return;
    const int rc = step();
    if (rc == SQLITE_DONE) return;
    impl_->doomed = true;
    impl_->failCode = rc;
    Log::Write(std::string("Store: ") + what + " failed inside a group of writes: " + sqlite3_errstr(rc) +
               "; the group is dropped");
    return;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!impl_->db) return;
    const int rc = step();
    if (rc == SQLITE_DONE) return;
    if (!Recover(what, rc)) return;
  }
}

void KeyValueStore::SetInt(const std::string& key, int value) {
  Write("write", [&] {
    sqlite3_stmt* s = impl_->put;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, 0);
    sqlite3_bind_int(s, 3, value);
    sqlite3_bind_null(s, 4);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  });
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  Write("write", [&] {
    sqlite3_stmt* s = impl_->put;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, 1);
    sqlite3_bind_null(s, 3);
    sqlite3_bind_text(s, 4, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  });
}

void KeyValueStore::DeleteKey(const std::string& key) {
  Write("delete", [&] {
    sqlite3_stmt* s = impl_->del;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  });
}

void KeyValueStore::DeleteAll() {
  Write("clearing", [&] {
    const int rc = sqlite3_exec(impl_->db, "DELETE FROM kv", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? SQLITE_DONE : rc;
  });
}

// --- transactions

bool KeyValueStore::inTransaction() const { return impl_->depth > 0; }

void KeyValueStore::Begin() {
  if (impl_->depth++ > 0) return;
  impl_->doomed = false;
  impl_->failCode = 0;
  impl_->afterCommit.clear();
  // IMMEDIATE takes the write lock now (waiting out the busy timeout), so the
  // group can't fail half-way for want of it.
  const int rc = impl_->db ? sqlite3_exec(impl_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_MISUSE;
  if (rc != SQLITE_OK) {
    impl_->doomed = true;
    impl_->failCode = rc;
    Log::Write(std::string("Store: cannot start a group of writes: ") + sqlite3_errstr(rc) + "; the group is dropped");
  }
}

bool KeyValueStore::End(bool commit) {
  if (impl_->depth <= 0) return false;
  if (!commit) impl_->doomed = true;
  if (--impl_->depth > 0) return !impl_->doomed;
  std::vector<std::string> lines = std::move(impl_->afterCommit);
  impl_->afterCommit.clear();
  bool landed = false;
  if (impl_->db) {
    if (!impl_->doomed) {
      const int rc = sqlite3_exec(impl_->db, "COMMIT", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) {
        landed = true;
      } else {
        impl_->failCode = rc;
        Log::Write(std::string("Store: a group of writes could not be committed: ") + sqlite3_errstr(rc) +
                   "; none of it was kept");
      }
    }
    if (!landed && !sqlite3_get_autocommit(impl_->db))
      sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  const int failCode = impl_->failCode;
  impl_->doomed = false;
  impl_->failCode = 0;
  if (landed) {
    for (const std::string& line : lines) Log::Write(line);
  } else if (failCode == SQLITE_CORRUPT || failCode == SQLITE_NOTADB) {
    Recover("group of writes", failCode);
  }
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
