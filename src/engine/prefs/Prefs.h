#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value preference store: strings and 32-bit ints in one SQLite file.
//
// Every write is its own transaction and has reached the operating system when it returns, so a
// value that a setter reported as written survives the process being killed at any moment. The
// journal is a write-ahead log with synchronous=NORMAL: commits do not wait for the disk (a write
// costs tens of microseconds), and the file stays consistent on power loss, where the newest few
// writes may be lost.
//
// A key holds one value of one type; writing a key of the other type replaces it. Reading a key
// as the wrong type yields the default and a warning. Failures never throw: getters fall back to
// the default, setters return false, and both write an error line. Main thread only; a forked
// child opens its own store rather than using its parent's.
class Prefs {
public:
    Prefs() = default;
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens (creating when absent) the store at `file`; an open store is closed first. Returns
    // false with an error line when the folder cannot be written, the file is not a database or
    // the file is read-only; the store then stays closed and leaves the file as it was.
    bool Open(const std::string& file);
    // Open(), except that a file the store cannot use (damaged, no database, a table of another
    // layout, any refusal of SQLite's while the folder itself takes a new store) is not left in
    // the way: it is renamed to "<file>.damaged" (or ".damaged.2", ".damaged.3", …: never over an
    // earlier one), a new store is made, and every value that can still be read from the damaged
    // file is copied into it. One line each. Refused only when the folder is at fault or another
    // process holds the file.
    bool OpenKeepingDamaged(const std::string& file);
    // Closes the store; the write-ahead log is folded into the main file. Safe to call twice.
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& File() const { return file_; }

    std::string GetString(std::string_view key, std::string_view def = "");
    bool SetString(std::string_view key, std::string_view value);
    int32_t GetInt(std::string_view key, int32_t def = 0);
    bool SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key);
    // Every stored key, in byte order; empty (with an error line) when the read fails.
    std::vector<std::string> Keys();

    // A stored value as it is, whatever its type: the bytes of text and binary data, ints and
    // real numbers in decimal. For keeping a value the game cannot read before replacing it.
    struct RawValue {
        enum class Type { Int, Real, Text, Blob } type = Type::Text;
        std::string bytes;
    };
    // None when the key is absent or the read failed (with an error line).
    std::optional<RawValue> GetRaw(std::string_view key);
    static const char* RawTypeName(RawValue::Type type);
    // Deleting an absent key succeeds.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes are durable as they return; this only folds the log into the main file (a cheap
    // moment to call it is when the app goes to the background).
    bool Flush();

private:
    enum Stmt { kGet, kSet, kHas, kDelete, kDeleteAll, kStmtCount };

    bool Exec(const char* sql, std::string_view what);
    sqlite3_stmt* Prepare(Stmt which);
    // `key` is empty for operations on the whole store.
    bool Write(Stmt which, std::optional<std::string_view> key, std::string_view op,
               const std::string_view* text, const int32_t* number);
    bool CheckOpen(std::string_view op, std::optional<std::string_view> key);
    void LogSqlError(std::string_view op, std::optional<std::string_view> key, int rc) const;

    void Salvage(const std::string& damaged);

    sqlite3* db_ = nullptr;
    bool damaged_ = false;  // the last Open failed on the file's content
    sqlite3_stmt* stmts_[kStmtCount] = {};
    std::string file_;
};

}  // namespace engine
