#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The value column has no type affinity, so SQLite keeps each value as it was bound: INTEGER
// for ints, TEXT for strings. The stored type is the type of the key.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)";

constexpr const char* kSql[] = {
    "SELECT value FROM prefs WHERE key = ?1",
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

// Another process holding the file (a second copy of the game) gets this long before a write
// gives up; the game itself never waits on its own connection.
constexpr int kBusyTimeoutMs = 250;

// Far above anything the game stores, and below SQLite's own limit and the int its API takes.
constexpr size_t kMaxBytes = 100'000'000;

// A default-constructed view has no data pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

std::string Quoted(std::string_view key) {
    // Appended into one reserved string: "'" + std::string(...) makes GCC 12 at -O3 see an
    // overlapping copy in the prepend (-Wrestrict) that cannot happen.
    const std::string_view shown = key.substr(0, 200);
    std::string text;
    text.reserve(shown.size() + 2);
    text += '\'';
    text += shown;
    text += '\'';
    return text;
}

// "writing key 'k'", or the bare operation when it concerns no single key.
std::string Describe(std::string_view op, std::optional<std::string_view> key) {
    std::string text(op);
    if (key) text += " key " + Quoted(*key);
    return text;
}

const char* TypeName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER:
            return "an int";
        case SQLITE_TEXT:
            return "a string";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_BLOB:
            return "binary data";
        default:
            return "no value";
    }
}

// Runs a one-row pragma and returns its text answer ("" when it has none).
bool PragmaText(sqlite3* db, const char* sql, std::string& answer, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(stmt);
    answer.clear();
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text) answer = reinterpret_cast<const char*>(text);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

// Whether a new store with its side files can be made in `folder`: when it can, a file there that
// SQLite refuses is at fault itself, not the folder.
bool FolderTakesAStore(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path probe = (folder.empty() ? fs::path(".") : folder) / ".prefs-probe.db";
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(probe.string() + side, ec);
    sqlite3* db = nullptr;
    bool ok =
        sqlite3_open_v2(probe.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    std::string answer;
    int rc = SQLITE_OK;
    ok = ok && PragmaText(db, "PRAGMA journal_mode = WAL", answer, rc) && answer == "wal" &&
         sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(probe.string() + side, ec);
    return ok;
}

}  // namespace

Prefs::~Prefs() {
    Close();
}

bool Prefs::Open(const std::string& file) {
    Close();
    damaged_ = false;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path(file);
    if (fs::is_directory(path, ec)) {
        Log::Error("prefs: cannot open " + file + ": it is a folder, not a file");
        return false;
    }
    const fs::path folder = path.parent_path();
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            Log::Error("prefs: cannot create the folder " + folder.string() + " for " + file + ": " +
                       ec.message());
            return false;
        }
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const std::string& why) {
        Log::Error("prefs: cannot open " + file + ": " + why);
        sqlite3_close(db);
        return false;
    };
    if (rc != SQLITE_OK) {
        return fail(std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + " (is the folder writable?)");
    }
    if (sqlite3_db_readonly(db, "main") == 1) return fail("the file is read-only");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // What the failure says about the file: the folder or another process at fault leave it be;
    // any other refusal is the file's own (garbage can make SQLite fail in many ways: a schema it
    // cannot parse, a format it does not know, a page it cannot use), if a new store can be made
    // beside it.
    auto sqlFail = [&]() {
        const int code = sqlite3_errcode(db) & 0xff;
        const std::string message = sqlite3_errmsg(db);
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
            damaged_ = true;
            return fail(code == SQLITE_NOTADB ? "the file is not a preference database" : message);
        }
        if (code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_PERM) {
            return fail(message + " (is the folder writable?)");
        }
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return fail(message + " (is the game running twice?)");
        damaged_ = FolderTakesAStore(folder);
        return fail(message + (damaged_ ? " (the file is unreadable)" : " (is the folder writable?)"));
    };

    // Everything is checked before the first change to the file, so a file that is refused is
    // left exactly as it was. Reading the whole file also finds one that is not a database.
    std::string answer;
    if (!PragmaText(db, "PRAGMA quick_check", answer, rc)) return sqlFail();
    if (answer != "ok") {
        damaged_ = true;
        return fail("the database is damaged (" + answer + ")");
    }
    if (!PragmaText(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", answer,
                    rc)) {
        return sqlFail();
    }
    if (answer != "0") {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            damaged_ = true;
            return fail("it holds a table 'prefs' of another layout");
        }
    }

    if (!PragmaText(db, "PRAGMA journal_mode = WAL", answer, rc)) return sqlFail();
    // WAL needs its side files next to the database; an unwritable folder keeps the old mode.
    if (answer != "wal") {
        damaged_ = FolderTakesAStore(folder);
        return fail(damaged_ ? "cannot switch the file to write-ahead logging (the file is unreadable)"
                             : "cannot switch to write-ahead logging (is the folder writable?)");
    }
    // NORMAL: a commit is written to the log before it returns (safe when the process dies) but
    // not synced to the disk; the log is synced at checkpoints, which keeps the file consistent.
    if (sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return sqlFail();
    }

    db_ = db;
    file_ = file;
    for (int i = 0; i < kStmtCount; ++i) {
        if (!Prepare(static_cast<Stmt>(i))) {
            Close();
            return false;
        }
    }
    return true;
}

bool Prefs::OpenKeepingDamaged(const std::string& file) {
    if (Open(file) || !damaged_) return IsOpen();
    namespace fs = std::filesystem;
    std::error_code ec;
    // Never over an earlier damaged file: each one may hold what a player wants back.
    std::string aside = file + ".damaged";
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = file + ".damaged." + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("prefs: the damaged " + file + " cannot be set aside (" + ec.message() + "); stopping");
        return false;
    }
    // The log and index of the damaged file go with it: they belong to no new store.
    for (const char* side : {"-wal", "-shm"})
        if (fs::exists(file + side, ec)) fs::rename(file + side, aside + side, ec);
    Log::Error("prefs: " + file + " is damaged; kept as " + aside + ", starting a new store");
    if (!Open(file)) return false;
    Salvage(aside);
    return true;
}

void Prefs::Salvage(const std::string& damaged) {
    // Whatever rows SQLite can still read from the damaged file are copied as they are (type and
    // all); the read stops at the first damaged page. The columns are taken by place, not by name:
    // damage to the table's definition can rename them.
    sqlite3* old = nullptr;
    int copied = 0;
    if (sqlite3_open_v2(damaged.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(old, "SELECT * FROM prefs", -1, &rows, nullptr) == SQLITE_OK &&
            sqlite3_column_count(rows) >= 2) {
            sqlite3_stmt* put = stmts_[kSet];
            while (sqlite3_step(rows) == SQLITE_ROW) {
                if (sqlite3_column_type(rows, 0) != SQLITE_TEXT ||
                    sqlite3_column_type(rows, 1) == SQLITE_NULL)
                    continue;
                sqlite3_bind_value(put, 1, sqlite3_column_value(rows, 0));
                sqlite3_bind_value(put, 2, sqlite3_column_value(rows, 1));
                if (sqlite3_step(put) == SQLITE_DONE) ++copied;
                sqlite3_reset(put);
                sqlite3_clear_bindings(put);
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(old);
    Log::Error("prefs: " + std::to_string(copied) + " values could still be read from " + damaged +
               " and were copied to the new store");
}

void Prefs::Close() {
    if (!db_) return;
    for (sqlite3_stmt*& stmt : stmts_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) Log::Error("prefs: closing " + file_ + " failed: " + sqlite3_errstr(rc));
    db_ = nullptr;
}

sqlite3_stmt* Prefs::Prepare(Stmt which) {
    if (stmts_[which]) return stmts_[which];
    const int rc =
        sqlite3_prepare_v3(db_, kSql[which], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[which], nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("prefs: " + file_ + " has an unexpected layout: " + sqlite3_errmsg(db_));
        stmts_[which] = nullptr;
    }
    return stmts_[which];
}

bool Prefs::CheckOpen(std::string_view op, std::optional<std::string_view> key) {
    if (db_) return true;
    Log::Error("prefs: " + Describe(op, key) + " refused: the store is not open");
    return false;
}

void Prefs::LogSqlError(std::string_view op, std::optional<std::string_view> key, int rc) const {
    Log::Error("prefs: " + Describe(op, key) + " in " + file_ + " failed: " + sqlite3_errstr(rc) + " (" +
               sqlite3_errmsg(db_) + ")");
}

bool Prefs::Exec(const char* sql, std::string_view what) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Log::Error("prefs: " + std::string(what) + " in " + file_ + " failed: " + (message ? message : ""));
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool Prefs::Write(Stmt which, std::optional<std::string_view> key, std::string_view op,
                  const std::string_view* text, const int32_t* number) {
    if (!CheckOpen(op, key)) return false;
    if ((key && key->size() > kMaxBytes) || (text && text->size() > kMaxBytes)) {
        Log::Error("prefs: " + Describe(op, key) + " refused: more than " + std::to_string(kMaxBytes) +
                   " bytes");
        return false;
    }
    sqlite3_stmt* stmt = stmts_[which];
    if (key) BindText(stmt, 1, *key);
    if (text) BindText(stmt, 2, *text);
    if (number) sqlite3_bind_int(stmt, 2, *number);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    LogSqlError(op, key, rc);
    // Most failures roll the statement's transaction back by themselves; make sure none stays open
    // so the next write starts clean.
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK", "rolling back a failed write");
    return false;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    if (!CheckOpen("reading", key)) return std::string(def);
    sqlite3_stmt* stmt = stmts_[kGet];
    BindText(stmt, 1, key);
    std::string result(def);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const int type = sqlite3_column_type(stmt, 0);
        if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            result.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        } else {
            Log::Warning("prefs: key " + Quoted(key) + " holds " + TypeName(type) +
                         ", read as a string; using the default");
        }
    } else if (rc != SQLITE_DONE) {
        LogSqlError("reading", key, rc);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return result;
}

int32_t Prefs::GetInt(std::string_view key, int32_t def) {
    if (!CheckOpen("reading", key)) return def;
    sqlite3_stmt* stmt = stmts_[kGet];
    BindText(stmt, 1, key);
    int32_t result = def;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const int type = sqlite3_column_type(stmt, 0);
        const sqlite3_int64 value = sqlite3_column_int64(stmt, 0);
        if (type != SQLITE_INTEGER) {
            Log::Warning("prefs: key " + Quoted(key) + " holds " + TypeName(type) +
                         ", read as an int; using the default");
        } else if (value < std::numeric_limits<int32_t>::min() ||
                   value > std::numeric_limits<int32_t>::max()) {
            Log::Warning("prefs: key " + Quoted(key) + " holds " + std::to_string(value) +
                         ", outside the 32-bit range; using the default");
        } else {
            result = static_cast<int32_t>(value);
        }
    } else if (rc != SQLITE_DONE) {
        LogSqlError("reading", key, rc);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return result;
}

std::optional<Prefs::RawValue> Prefs::GetRaw(std::string_view key) {
    if (!CheckOpen("reading", key)) return std::nullopt;
    sqlite3_stmt* stmt = stmts_[kGet];
    BindText(stmt, 1, key);
    std::optional<RawValue> result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        RawValue v;
        switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_INTEGER:
                v.type = RawValue::Type::Int;
                break;
            case SQLITE_FLOAT:
                v.type = RawValue::Type::Real;
                break;
            case SQLITE_BLOB:
                v.type = RawValue::Type::Blob;
                break;
            default:
                v.type = RawValue::Type::Text;
                break;
        }
        // Blob and text keep their bytes; numbers come out as their decimal text.
        const void* data = v.type == RawValue::Type::Blob
                               ? sqlite3_column_blob(stmt, 0)
                               : static_cast<const void*>(sqlite3_column_text(stmt, 0));
        const int n = sqlite3_column_bytes(stmt, 0);
        if (data && n > 0) v.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(n));
        result = std::move(v);
    } else if (rc != SQLITE_DONE) {
        LogSqlError("reading", key, rc);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return result;
}

const char* Prefs::RawTypeName(RawValue::Type type) {
    switch (type) {
        case RawValue::Type::Int:
            return engine::TypeName(SQLITE_INTEGER);
        case RawValue::Type::Real:
            return engine::TypeName(SQLITE_FLOAT);
        case RawValue::Type::Blob:
            return engine::TypeName(SQLITE_BLOB);
        case RawValue::Type::Text:
            break;
    }
    return engine::TypeName(SQLITE_TEXT);
}

bool Prefs::HasKey(std::string_view key) {
    if (!CheckOpen("looking up", key)) return false;
    sqlite3_stmt* stmt = stmts_[kHas];
    BindText(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogSqlError("looking up", key, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_ROW;
}

std::vector<std::string> Prefs::Keys() {
    std::vector<std::string> keys;
    if (!CheckOpen("listing", std::nullopt)) return keys;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key FROM prefs ORDER BY key", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt, 0);
        keys.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {
        LogSqlError("listing", std::nullopt, rc);
        keys.clear();
    }
    sqlite3_finalize(stmt);
    return keys;
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Write(kSet, key, "writing", &value, nullptr);
}

bool Prefs::SetInt(std::string_view key, int32_t value) {
    return Write(kSet, key, "writing", nullptr, &value);
}

bool Prefs::DeleteKey(std::string_view key) {
    return Write(kDelete, key, "deleting", nullptr, nullptr);
}

bool Prefs::DeleteAll() {
    return Write(kDeleteAll, std::nullopt, "deleting all keys", nullptr, nullptr);
}

bool Prefs::Flush() {
    if (!CheckOpen("flushing", std::nullopt)) return false;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Log::Error("prefs: folding the log into " + file_ + " failed: " + sqlite3_errmsg(db_));
    return false;
}

}  // namespace engine
