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

  ~Impl() { Close(); }
  void Close() {
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    get = put = del = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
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

// A write or read that finds the file damaged mid-run: move it aside and go on fresh.
void KeyValueStore::Recover(const char* what, int code) {
  if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) {
    Log::Write(std::string("Store: ") + what + " failed: " + sqlite3_errstr(code));
    return;
  }
  if (file_.empty()) return;
  impl_->Close();
  MoveAside(sqlite3_errstr(code));
  std::string reason;
  if (!OpenFile(file_, reason)) {
    sqlite3_open(":memory:", &impl_->db);
    impl_->Init(reason);
  }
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

void KeyValueStore::SetInt(const std::string& key, int value) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3_stmt* s = impl_->put;
    if (!s) return;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, 0);
    sqlite3_bind_int(s, 3, value);
    sqlite3_bind_null(s, 4);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) return;
    Recover("write", rc);
  }
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3_stmt* s = impl_->put;
    if (!s) return;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, 1);
    sqlite3_bind_null(s, 3);
    sqlite3_bind_text(s, 4, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) return;
    Recover("write", rc);
  }
}

void KeyValueStore::DeleteKey(const std::string& key) {
  sqlite3_stmt* s = impl_->del;
  if (!s) return;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) Recover("delete", rc);
}

void KeyValueStore::DeleteAll() {
  std::string reason;
  if (impl_->db && !impl_->Exec("DELETE FROM kv", reason)) Log::Write("Store: clearing failed: " + reason);
}

}  // namespace rt
