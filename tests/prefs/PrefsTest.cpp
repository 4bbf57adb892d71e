#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using prefs_test::RunInChild;
using prefs_test::TempDir;

namespace {

std::string PlayerRecord(int level) {
    std::string text = "{\"level\":" + std::to_string(level) + ",\"diamonds\":1250,\"skins\":[";
    for (int i = 1; i <= 60; ++i) text += std::to_string(i) + (i < 60 ? "," : "");
    text += "],\"trial\":{\"12\":1700000000000,\"31\":1700003600000},\"group\":\"B\",\"note\":\"";
    while (text.size() < 3000) text += "铅笔 pencil ";
    return text + "\"}";
}

// Runs raw SQL against a store file, the way another tool (or a damaged write) would.
void RawExec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(prefs.Open(file)); }

    void Reopen() {
        prefs.Close();
        ASSERT_TRUE(prefs.Open(file));
    }

    TempDir dir;
    std::string file = dir.File("prefs.db");
    Prefs prefs;
};

TEST_F(PrefsTest, StringsAndIntsRoundTripAcrossReopen) {
    using namespace std::string_literals;
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"scrivel_player_key", PlayerRecord(7)}, {"empty", ""},
        {"chinese", "第3天 恭喜获得"},           {"embedded nul", "a\0b\0"s},
        {"quote's", "'); DROP TABLE prefs; --"}, {"", "the empty key is a key"},
    };
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"effect_on", 1},
        {"music_on", 0},
        {"negative", -42},
        {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
    };
    for (const auto& [key, value] : strings) ASSERT_TRUE(prefs.SetString(key, value)) << key;
    for (const auto& [key, value] : ints) ASSERT_TRUE(prefs.SetInt(key, value)) << key;
    // A default-constructed view must store an empty text, not fail on a NULL.
    ASSERT_TRUE(prefs.SetString("null view", std::string_view()));

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same connection" : "after reopen");
        for (const auto& [key, value] : strings) EXPECT_EQ(prefs.GetString(key, "def"), value) << key;
        for (const auto& [key, value] : ints) EXPECT_EQ(prefs.GetInt(key, 99), value) << key;
        EXPECT_TRUE(prefs.HasKey("null view"));
        EXPECT_EQ(prefs.GetString("null view", "def"), "");
        Reopen();
    }
}

TEST_F(PrefsTest, OverwriteReplacesValueAndType) {
    ASSERT_TRUE(prefs.SetString("k", PlayerRecord(1)));
    ASSERT_TRUE(prefs.SetString("k", PlayerRecord(2)));
    EXPECT_EQ(prefs.GetString("k"), PlayerRecord(2));
    ASSERT_TRUE(prefs.SetInt("k", 5));
    EXPECT_EQ(prefs.GetInt("k"), 5);
    ASSERT_TRUE(prefs.SetString("k", "text"));
    EXPECT_EQ(prefs.GetString("k"), "text");
}

TEST_F(PrefsTest, WrongTypeOrAbsentKeyGivesDefault) {
    ASSERT_TRUE(prefs.SetString("text", "12"));
    ASSERT_TRUE(prefs.SetInt("number", 12));
    LogCapture cap;
    EXPECT_EQ(prefs.GetInt("text", -7), -7);
    EXPECT_EQ(cap.Count("'text' holds a string, read as an int"), 1);
    EXPECT_EQ(prefs.GetString("number", "def"), "def");
    EXPECT_EQ(cap.Count("'number' holds an int, read as a string"), 1);
    // The values themselves are untouched by the wrong reads.
    EXPECT_EQ(prefs.GetString("text"), "12");
    EXPECT_EQ(prefs.GetInt("number"), 12);

    cap.Clear();
    EXPECT_EQ(prefs.GetInt("absent", 3), 3);
    EXPECT_EQ(prefs.GetString("absent", "def"), "def");
    EXPECT_FALSE(prefs.HasKey("absent"));
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(PrefsTest, ValuesWrittenByOthersOutsideTheTypesGiveDefault) {
    prefs.Close();
    RawExec(file, "INSERT INTO prefs VALUES ('big', 4294967296), ('real', 1.5), ('blob', x'00ff')");
    ASSERT_TRUE(prefs.Open(file));
    LogCapture cap;
    EXPECT_EQ(prefs.GetInt("big", 1), 1);
    EXPECT_EQ(prefs.GetInt("real", 1), 1);
    EXPECT_EQ(prefs.GetString("blob", "def"), "def");
    EXPECT_EQ(cap.Count(LogLevel::Warning), 3);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(prefs.SetString("scrivel_player_key", PlayerRecord(3)));
    ASSERT_TRUE(prefs.SetString("app_player_key", "{}"));
    ASSERT_TRUE(prefs.SetInt("vibrate_on", 0));

    ASSERT_TRUE(prefs.DeleteKey("app_player_key"));
    ASSERT_TRUE(prefs.DeleteKey("app_player_key"));  // already gone: still fine
    EXPECT_FALSE(prefs.HasKey("app_player_key"));
    EXPECT_TRUE(prefs.HasKey("scrivel_player_key"));

    ASSERT_TRUE(prefs.DeleteAll());
    Reopen();
    for (const char* key : {"scrivel_player_key", "app_player_key", "vibrate_on"})
        EXPECT_FALSE(prefs.HasKey(key));
    EXPECT_EQ(prefs.GetInt("vibrate_on", 1), 1);
    // The store is usable after clearing.
    ASSERT_TRUE(prefs.SetInt("vibrate_on", 0));
    EXPECT_EQ(prefs.GetInt("vibrate_on", 1), 0);
}

TEST_F(PrefsTest, WritesSurviveWithoutCloseOrFlush) {
    ASSERT_TRUE(prefs.SetString("scrivel_player_key", PlayerRecord(9)));
    // A second connection sees the committed write while the first is still open, and the file
    // reads back after the first connection is gone without a checkpoint.
    Prefs other;
    ASSERT_TRUE(other.Open(file));
    EXPECT_EQ(other.GetString("scrivel_player_key"), PlayerRecord(9));
    ASSERT_TRUE(prefs.Flush());
    other.Close();
    prefs.Close();
    ASSERT_TRUE(prefs.Open(file));
    EXPECT_EQ(prefs.GetString("scrivel_player_key"), PlayerRecord(9));
}

TEST(PrefsClosed, OperationsFailSoftly) {
    Prefs prefs;
    LogCapture cap;
    EXPECT_FALSE(prefs.IsOpen());
    EXPECT_EQ(prefs.GetString("k", "def"), "def");
    EXPECT_EQ(prefs.GetInt("k", 4), 4);
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_FALSE(prefs.SetString("k", "v"));
    EXPECT_FALSE(prefs.SetInt("k", 1));
    EXPECT_FALSE(prefs.DeleteKey("k"));
    EXPECT_FALSE(prefs.DeleteAll());
    EXPECT_FALSE(prefs.Flush());
    EXPECT_EQ(cap.Count("the store is not open"), 8);
    prefs.Close();  // closing a closed store is harmless
}

// Each case prepares a path where no store can be opened; Open must say so and leave the file
// as it was.
struct BadPath {
    const char* name;
    std::function<std::string(const TempDir&)> prepare;  // returns the path to open
    const char* expect;                                  // part of the error line
};

TEST(PrefsBadPath, OpenFailsWithClearError) {
    const std::vector<BadPath> cases = {
        {"text file",
         [](const TempDir& d) {
             prefs_test::WriteFile(d.File("prefs.db"), "just some notes, not a database\n");
             return d.File("prefs.db");
         },
         "not a preference database"},
        {"path is a folder",
         [](const TempDir& d) {
             std::filesystem::create_directory(d.File("prefs.db"));
             return d.File("prefs.db");
         },
         "is a folder"},
        {"parent is a file",
         [](const TempDir& d) {
             prefs_test::WriteFile(d.File("notes"), "x");
             return d.File("notes") + "/prefs.db";
         },
         "cannot"},
        {"another table layout",
         [](const TempDir& d) {
             RawExec(d.File("prefs.db"), "CREATE TABLE prefs (name TEXT, data TEXT)");
             return d.File("prefs.db");
         },
         "another layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = c.prepare(dir);
        const std::string before = prefs_test::ReadFile(file);
        Prefs prefs;
        LogCapture cap;
        EXPECT_FALSE(prefs.Open(file));
        EXPECT_FALSE(prefs.IsOpen());
        EXPECT_EQ(cap.Count(LogLevel::Error), 1);
        EXPECT_EQ(cap.Count(c.expect), 1);
        EXPECT_EQ(cap.Count(file), 1);
        EXPECT_EQ(prefs_test::ReadFile(file), before);
        EXPECT_FALSE(prefs.SetInt("k", 1));
    }
}

// A damaged store is set aside, not left in the way: the game starts on a new one that holds
// whatever could still be read. A folder in the file's place is still refused.
TEST(PrefsBadPath, ADamagedStoreIsKeptAsideAndWhatReadsIsCopied) {
    {
        TempDir dir;
        const std::string file = dir.File("prefs.db");
        prefs_test::WriteFile(file, "just some notes, not a database\n");
        Prefs prefs;
        LogCapture cap;
        ASSERT_TRUE(prefs.OpenKeepingDamaged(file));
        EXPECT_EQ(prefs_test::ReadFile(file + ".damaged"), "just some notes, not a database\n");
        EXPECT_EQ(cap.Count("kept as " + file + ".damaged"), 1);
        EXPECT_TRUE(prefs.SetInt("k", 1));
    }
    {
        // Good rows ahead of a damaged page are recovered.
        TempDir dir;
        const std::string file = dir.File("prefs.db");
        {
            Prefs prefs;
            ASSERT_TRUE(prefs.Open(file));
            ASSERT_TRUE(prefs.SetString("record", R"({"level":12})"));
            ASSERT_TRUE(prefs.SetInt("count", 3));
            for (int i = 0; i < 400; ++i)
                ASSERT_TRUE(prefs.SetString("pad" + std::to_string(i), std::string(300, 'x')));
        }
        std::string bytes = prefs_test::ReadFile(file);
        ASSERT_GT(bytes.size(), 40'000u);
        for (std::size_t i = bytes.size() - 8192; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
        prefs_test::WriteFile(file, bytes);
        Prefs prefs;
        LogCapture cap;
        ASSERT_TRUE(prefs.OpenKeepingDamaged(file));
        EXPECT_EQ(cap.Count("kept as"), 1);
        EXPECT_EQ(cap.Count("values could still be read"), 1);
        EXPECT_EQ(prefs.GetString("record"), R"({"level":12})");
        EXPECT_EQ(prefs.GetInt("count"), 3);
    }
    {
        TempDir dir;
        std::filesystem::create_directory(dir.File("prefs.db"));
        Prefs prefs;
        EXPECT_FALSE(prefs.OpenKeepingDamaged(dir.File("prefs.db")));
    }
}

// Damage SQLite reports as neither "corrupt" nor "not a database". The first two are what the
// corruption drill found (tools/drills/corrupt_drill.py --seed 2, rounds 835 and 923: the game
// refused to start): garbage over the header's schema format ("unsupported file format") and over
// the head of the schema's first cell ("string or blob too big"). Then the table's definition
// rewritten (its columns renamed, a collation nobody has) and a table of another layout. The game
// starts on a new store, keeps the file, copies what reads, and never puts a second damaged file
// over the first.
TEST(PrefsBadPath, AnyUnreadableStoreIsKeptAsideLikeDamage) {
    const auto Seed = [](const std::string& file) {
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(file));
        ASSERT_TRUE(prefs.SetString("record", R"({"level":12})"));
        ASSERT_TRUE(prefs.SetInt("count", 3));
    };  // closing folds the log into the file, so its bytes are all there
    const auto Bytes = [](std::function<void(std::string&)> change) {
        return [change](const std::string& file) {
            std::string bytes = prefs_test::ReadFile(file);
            ASSERT_GE(bytes.size(), 4096u);
            change(bytes);
            prefs_test::WriteFile(file, bytes);
        };
    };
    const auto Sql = [](const std::string& sql) {
        return [sql](const std::string& file) { RawExec(file, sql); };
    };
    const auto Rewrite = [&](const std::string& definition) {
        return Sql("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + definition +
                   "' WHERE name = 'prefs'");
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* error;
        bool rowsRead;  // the record is among the values copied
    } cases[] = {
        {"garbage over the schema format",
         Bytes([](std::string& b) { b.replace(44, 4, "\xa5\xa5\xa5\xa5"); }), "unsupported file format",
         false},
        {"garbage over the first schema cell", Bytes([](std::string& b) {
             // The first cell pointer of page 1 (after the 100-byte file header and the 8-byte
             // leaf header) names where the table's schema row starts; the drill's bytes go there.
             const std::size_t cell =
                 static_cast<unsigned char>(b[108]) << 8 | static_cast<unsigned char>(b[109]);
             const unsigned char drill[] = {0xd5, 0xce, 0x9f, 0xe2, 0xf6, 0x37,
                                            0x16, 0x45, 0xf7, 0xdc, 0xb6, 0xe8};
             for (std::size_t i = 0; i < sizeof drill; ++i) b[cell + i] = static_cast<char>(drill[i]);
         }),
         "string or blob too big", false},
        {"columns renamed", Rewrite("CREATE TABLE prefs (kex TEXT PRIMARY KEY NOT NULL, valu BLOB NOT NULL)"),
         "another layout", true},
        {"a collation nobody has",
         Rewrite("CREATE TABLE prefs (key TEXT COLLATE nope PRIMARY KEY, value BLOB)"), "no such collation",
         true},
        {"another layout", Sql("DROP TABLE prefs; CREATE TABLE prefs (name TEXT)"), "another layout", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("prefs.db");
        for (int round = 1; round <= 2; ++round) {
            Seed(file);
            c.damage(file);
            const std::string damaged = prefs_test::ReadFile(file);
            Prefs prefs;
            LogCapture cap;
            ASSERT_TRUE(prefs.OpenKeepingDamaged(file));
            EXPECT_EQ(cap.Count(c.error), 1);
            const std::string aside = file + (round == 1 ? ".damaged" : ".damaged.2");
            EXPECT_EQ(cap.Count("is damaged; kept as " + aside + ","), 1);
            EXPECT_EQ(prefs_test::ReadFile(aside), damaged);
            EXPECT_EQ(cap.Count("values could still be read"), 1);
            if (c.rowsRead) {
                EXPECT_EQ(prefs.GetString("record"), R"({"level":12})");
            }
            EXPECT_TRUE(prefs.SetInt("k", 1));
        }
        EXPECT_TRUE(std::filesystem::exists(file + ".damaged")) << "the first is still there";
    }
}

// Root writes into read-only folders, so the child gives up its rights first.
void DropRootInChild() {
    if (geteuid() != 0) return;
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
}

TEST(PrefsBadPath, UnwritableFolder) {
    TempDir dir;
    namespace fs = std::filesystem;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    const fs::path ro = dir.path() / "ro";
    fs::create_directory(ro);
    // One folder holds no file yet, the other an existing store (which still needs its side
    // files next to it).
    {
        Prefs seed;
        ASSERT_TRUE(seed.Open((ro / "existing.db").string()));
        ASSERT_TRUE(seed.SetInt("k", 1));
    }
    fs::permissions(ro / "existing.db", fs::perms::all);
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    for (const char* name : {"new.db", "existing.db"}) {
        SCOPED_TRACE(name);
        const std::string file = (ro / name).string();
        const int code = RunInChild([&] {
            DropRootInChild();
            engine::Log::SetEcho(false);
            Prefs prefs;
            LogCapture cap;
            if (prefs.Open(file)) return 1;
            if (cap.Count(LogLevel::Error) != 1 || cap.Count(file) != 1) return 2;
            return 0;
        });
        EXPECT_EQ(code, 0) << "1: opened anyway, 2: no clear error line, 90: could not drop root";
    }
}

TEST(PrefsBadPath, ReadOnlyFileIsRefused) {
    TempDir dir;
    // The folder stays writable for everyone; only the file is not.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const std::string file = dir.File("prefs.db");
    {
        Prefs seed;
        ASSERT_TRUE(seed.Open(file));
        ASSERT_TRUE(seed.SetInt("k", 1));
    }
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    const int code = RunInChild([&] {
        DropRootInChild();
        engine::Log::SetEcho(false);
        Prefs prefs;
        LogCapture cap;
        if (prefs.Open(file)) return 1;
        return cap.Count("read-only") == 1 ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: opened anyway, 2: no clear error line";
}

// A full disk, made by a file-size limit in a child: the write that does not fit reports false
// with an error, the earlier value stays whole, and the store keeps working for writes that fit.
TEST(PrefsDiskFull, FailedWriteKeepsOldValueAndStoreUsable) {
    TempDir dir;
    const std::string file = dir.File("prefs.db");
    const int code = RunInChild([&] {
        engine::Log::SetEcho(false);
        std::signal(SIGXFSZ, SIG_IGN);
        Prefs prefs;
        if (!prefs.Open(file) || !prefs.SetString("scrivel_player_key", PlayerRecord(1))) return 10;
        const rlimit limit{256 * 1024, 256 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
        LogCapture cap;
        if (prefs.SetString("scrivel_player_key", std::string(1024 * 1024, 'x'))) return 1;
        if (cap.Count(LogLevel::Error) < 1 || cap.Count("scrivel_player_key") < 1) return 2;
        if (prefs.GetString("scrivel_player_key") != PlayerRecord(1)) return 3;
        if (!prefs.SetString("scrivel_player_key", PlayerRecord(2))) return 4;
        return 0;
    });
    ASSERT_EQ(code, 0) << "1: oversized write reported success, 2: no error line, 3: old value lost, "
                          "4: store unusable after the failure";
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(file));
    EXPECT_EQ(prefs.GetString("scrivel_player_key"), PlayerRecord(2));
}

}  // namespace
