/*
 * Checks the SQLite-backed store through its public calls and through the files it leaves on disk.
 * The fixture gives each test a temporary folder and collects the store's log messages, which are
 * checked beside the stored values. Most tests write, close or damage the database, then open it
 * again, because opening is where damage, permissions and unfinished transactions are handled. The
 * kill tests fork a writer that reports finished indices through a pipe, kill it, and compare the
 * reopened store with values recomputed from the index, so no expected data has to cross between
 * the processes.
 */
#include "platform/KeyValueStore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/FileBytes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Store = KeyValueStore;

using zupi::testing::ReadFile;
using zupi::testing::WriteFile;

// Opening for both input and output keeps the existing bytes; output alone would truncate the
// file. The file must already exist, since this mode doesn't create one.
void OverwriteAt(const fs::path& path, std::streamoff offset, const std::string& bytes) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  file << bytes;
}

// Main files set aside after a failure (their -wal/-shm companions are not counted).
std::vector<fs::path> AsideFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with("store.db.corrupt-") && !companion) found.push_back(entry.path());
  }
  return found;
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
    // and it holds the real folder name afterwards.
    std::string pattern = (base / "zupi-kv-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The read-only test takes write permission from the folder, and nothing inside could be
    // deleted without giving it back. The error_code overloads keep a failed cleanup from
    // throwing.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder_, ec);
  }

  Store::LogFn Capture() {
    // The callback holds the fixture's pointer, so a store using it must not outlive the test.
    // Stores opened in the same test share logs_.
    return [this](int level, const std::string& message) { logs_.emplace_back(level, message); };
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& [level, message] : logs_) {
      // Messages at other levels are kept in logs_ but don't count, so a store may log them
      // without failing a test.
      if (level == Store::kError) errors.push_back(message);
    }
    return errors;
  }

  fs::path folder_;
  std::vector<std::pair<int, std::string>> logs_;
};

// Reading a key as the wrong type returns the caller's default and converts nothing: the string
// "42" is present, yet GetInt with default -1 gives -1.
struct SemanticsCase {
  const char* name;
  std::function<void(Store&)> act;
  bool has;
  int64_t as_int;         // what GetInt(key, -1) returns
  std::string as_string;  // what GetString(key, "fallback") returns
};

TEST_F(KeyValueStoreTest, SetGetHasDeleteAndTypeReplacement) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const std::string k = "key";
  const std::vector<SemanticsCase> cases = {
      {"int", [&](Store& s) { s.SetInt(k, 7); }, true, 7, "fallback"},
      {"zero int is a value", [&](Store& s) { s.SetInt(k, 0); }, true, 0, "fallback"},
      {"int64 min", [&](Store& s) { s.SetInt(k, kMin); }, true, kMin, "fallback"},
      {"int64 max", [&](Store& s) { s.SetInt(k, kMax); }, true, kMax, "fallback"},
      {"int overwritten",
       [&](Store& s) {
         s.SetInt(k, 1);
         s.SetInt(k, -9);
       },
       true, -9, "fallback"},
      {"digits stay a string", [&](Store& s) { s.SetString(k, "42"); }, true, -1, "42"},
      {"empty string is a value", [&](Store& s) { s.SetString(k, ""); }, true, -1, ""},
      {"string replaces int",
       [&](Store& s) {
         s.SetInt(k, 5);
         s.SetString(k, "x");
       },
       true, -1, "x"},
      {"int replaces string",
       [&](Store& s) {
         s.SetString(k, "x");
         s.SetInt(k, 5);
       },
       true, 5, "fallback"},
      {"spanish text", [&](Store& s) { s.SetString(k, "ñ á ¿Qué? Ñandú — ¡sí!"); }, true, -1, "ñ á ¿Qué? Ñandú — ¡sí!"},
      {"embedded nul", [&](Store& s) { s.SetString(k, std::string("a\0b", 3)); }, true, -1, std::string("a\0b", 3)},
      {"deleted int",
       [&](Store& s) {
         s.SetInt(k, 3);
         s.DeleteKey(k);
       },
       false, -1, "fallback"},
      {"deleted string",
       [&](Store& s) {
         s.SetString(k, "x");
         s.DeleteKey(k);
       },
       false, -1, "fallback"},
      {"deleting an absent key", [&](Store& s) { s.DeleteKey(k); }, false, -1, "fallback"},
      {"set after delete",
       [&](Store& s) {
         s.SetInt(k, 3);
         s.DeleteKey(k);
         s.SetInt(k, 4);
       },
       true, 4, "fallback"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a folder named after it, so a key left by one case can't satisfy the next.
    Store store((folder_ / c.name).string(), Capture());
    store.SetInt("neighbour", 99);  // keys must not bleed into each other
    c.act(store);
    EXPECT_EQ(store.HasKey(k), c.has);
    EXPECT_EQ(store.GetInt(k, -1), c.as_int);
    EXPECT_EQ(store.GetString(k, "fallback"), c.as_string);
    EXPECT_EQ(store.GetInt("neighbour"), 99);
  }
  // logs_ isn't cleared between cases, so this one check covers them all.
  EXPECT_TRUE(Errors().empty());
}

TEST_F(KeyValueStoreTest, AbsentKeysReadAsZeroAndEmpty) {
  Store store(folder_.string(), Capture());
  // With another key present, the lookups below miss in a table that has a row, not in an empty
  // one.
  store.SetString("other", "x");
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetString("missing"), "");
  EXPECT_EQ(store.GetInt("missing", 12), 12);
  EXPECT_EQ(store.GetString("missing", "dflt"), "dflt");
  EXPECT_FALSE(store.HasKey(""));
}

TEST_F(KeyValueStoreTest, DumpJsonSortsKeysAndKeepsTypes) {
  Store store(folder_.string(), Capture());
  EXPECT_EQ(store.DumpJson(), "{}");
  store.SetString("name", "Ñandú \"el\" perro");
  store.SetInt("coins", -3);
  store.SetString("b", "12");
  store.SetInt("aa", 0);
  store.SetString("ñ", "¿");
  // Keys sort by their bytes: "aa" comes before "b", and "ñ" comes last because its first UTF-8
  // byte is above ASCII. Integers are bare while the string "12" keeps its quotes, so the type can
  // be read from the dump.
  EXPECT_EQ(store.DumpJson(), R"({"aa":0,"b":"12","coins":-3,"name":"Ñandú \"el\" perro","ñ":"¿"})");

  store.DeleteAll();
  EXPECT_EQ(store.DumpJson(), "{}");
  EXPECT_FALSE(store.HasKey("coins"));
}

TEST_F(KeyValueStoreTest, ValuesSurviveReopenAndParentsAreCreated) {
  // None of these three levels exists yet, so the store has to create the parents too.
  const fs::path folder = folder_ / "deep" / "er" / "zupi";
  {
    Store store(folder.string(), Capture());
    ASSERT_TRUE(store.persistent());
    EXPECT_EQ(store.path(), (folder / "store.db").string());
    store.SetInt("highScore", 1234567890123);
    store.SetString("playerName", "Señor Zupí ¿listo?");
    // The key changes from integer to string before the close. After reopening, the string must be
    // there and GetInt must give its default, which shows that no old integer was left on disk.
    store.SetInt("wasString", 1);
    store.SetString("wasString", "now text");
    store.SetString("gone", "x");
    store.DeleteKey("gone");
  }
  EXPECT_TRUE(fs::exists(folder / "store.db"));
  Store reopened(folder.string(), Capture());
  EXPECT_TRUE(reopened.persistent());
  EXPECT_EQ(reopened.GetInt("highScore"), 1234567890123);
  EXPECT_EQ(reopened.GetString("playerName"), "Señor Zupí ¿listo?");
  EXPECT_EQ(reopened.GetString("wasString"), "now text");
  EXPECT_EQ(reopened.GetInt("wasString", -1), -1);
  EXPECT_FALSE(reopened.HasKey("gone"));
  EXPECT_TRUE(Errors().empty());
}

// The store holds the device's login to the backend: nobody else on the machine may read it.
TEST_F(KeyValueStoreTest, FoldersAndFilesAreTheUsersOnly) {
  const fs::path folder = folder_ / "made" / "zupi";
  // Under mask 022, default creation gives folders 0755 and files 0644, so the checks pass only if
  // the store narrows the modes itself. The mask belongs to the whole process and is put back at
  // the end.
  const mode_t old_mask = ::umask(022);
  {
    Store store(folder.string(), Capture());
    store.SetString("playerName", "Zupi");
    for (const fs::path& made : {folder_ / "made", folder}) {
      EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    }
    // Checked while the store is open, because SQLite normally removes the -wal and -shm files
    // when the last connection closes.
    for (const char* name : {"store.db", "store.db-wal", "store.db-shm"}) {
      EXPECT_EQ(fs::status(folder / name).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write)
          << name;
    }
  }
  // A folder and a file left open to others by an older version are narrowed.
  fs::permissions(folder, fs::perms::all & ~fs::perms::others_write);
  // The file becomes 0644 and the folder was just set to 0775. Opening and closing the store, with
  // no write, must bring them back to 0600 and 0700.
  fs::permissions(folder / "store.db",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  { Store reopened(folder.string(), Capture()); }
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(folder / "store.db").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  ::umask(old_mask);
  EXPECT_TRUE(Errors().empty());
}

struct Damage {
  const char* name;
  std::function<void(const fs::path& db)> apply;
};

TEST_F(KeyValueStoreTest, CorruptFileIsMovedAsideAndAFreshStoreOpened) {
  std::vector<Damage> damages = {
      {"garbage instead of a database",
       [](const fs::path& db) { WriteFile(db, "this is not a database, just garbage bytes\n"); }},
      {"garbage over a table page",
       [](const fs::path& db) {
         // SQLite numbers pages from 1, so with 4096-byte pages this offset starts page 2. Page 1,
         // with the file header and schema, stays intact, and the damage shows up only when the
         // table itself is read.
         OverwriteAt(db, 4096, std::string(4096, '\x5a'));  // page 2: the table's root
       }},
  };
  // A sound database that is not the store's: reading it as empty would write first-run
  // values over it.
  auto runSql = [](const char* sql) {
    // The returned function keeps the pointer and not a copy of the text, so the SQL must outlive
    // it; the string literals passed below do.
    return [sql](const fs::path& db) {
      sqlite3* handle = nullptr;
      ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
      sqlite3_close(handle);
    };
  };
  damages.push_back({"another program's tables", runSql("DROP TABLE kv; CREATE TABLE scores(who TEXT, points INT);"
                                                        "INSERT INTO scores VALUES('ana', 3)")});
  // The table name and first two columns match the store's, so a check for the name alone would
  // accept this file.
  damages.push_back({"the table with another shape",
                     runSql("DROP TABLE kv; CREATE TABLE kv(key TEXT PRIMARY KEY, value, since INT)")});
  // Here kv itself is untouched; one unknown table is enough for the file to be treated as not the
  // store's.
  damages.push_back({"an extra table beside it", runSql("CREATE TABLE extra(x)")});
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    logs_.clear();
    const fs::path folder = folder_ / damage.name;
    const fs::path db = folder / "store.db";
    {
      Store store(folder.string(), Capture());
      // 200 values of 100 bytes make at least 20,000 bytes, more than four pages of 4096, so the
      // table is spread over several pages when the damage is applied.
      for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    damage.apply(db);
    // Read after the damage and before the reopen, since the next constructor moves the file away.
    const std::string damaged = ReadFile(db);

    Store store(folder.string(), Capture());
    const auto errors = Errors();
    // Opening must log one error that names both the database and the place it was moved to.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(db.string()), std::string::npos) << errors[0];
    const auto aside = AsideFiles(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
    EXPECT_EQ(ReadFile(aside[0]), damaged);  // kept byte for byte, never wiped

    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.DumpJson(), "{}");
    store.SetInt("fresh", 1);
    // A second connection reads the value while the first store is still open, which shows that it
    // reached the file and not just memory.
    EXPECT_EQ(Store(folder.string(), Capture()).GetInt("fresh"), 1);
  }
}

TEST_F(KeyValueStoreTest, DumpFolderOnlyReads) {
  // With the error_code overload a missing folder gives an empty list instead of an exception.
  // Sorting makes two listings comparable, as directory order is unspecified.
  auto listing = [](const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> make;
    std::optional<std::string> dump;  // nothing: refused
  };
  const std::vector<Case> cases = {
      {"no folder", [](const fs::path&) {}, "{}"},
      {"an empty folder", [](const fs::path& f) { fs::create_directories(f); }, "{}"},
      {"a store",
       [this](const fs::path& f) {
         Store store(f.string(), Capture());
         store.SetInt("coins", 3);
         store.SetString("playerName", "Zupi_ñ");
       },
       R"({"coins":3,"playerName":"Zupi_ñ"})"},
      {"a corrupt file",
       [this](const fs::path& f) {
         { Store(f.string(), Capture()).SetInt("coins", 3); }
         // The temporary store above has already closed the database, so nothing writes to the
         // file after the garbage goes in.
         WriteFile(f / "store.db", "this is not a database, just garbage bytes\n");
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    c.make(folder);
    const auto before = listing(folder);
    const std::string bytes = fs::exists(folder / "store.db") ? ReadFile(folder / "store.db") : "";
    std::string why;
    const auto dump = KeyValueStore::DumpFolder(folder.string(), why);
    EXPECT_EQ(dump, c.dump) << why;
    // The reason is filled in exactly when the dump is refused; a missing or empty folder is a
    // success with "{}" and leaves it empty.
    EXPECT_EQ(dump.has_value(), why.empty()) << why;
    EXPECT_EQ(listing(folder), before);
    // Dumping a folder that doesn't exist must not create it.
    EXPECT_EQ(fs::exists(folder), std::string(c.name) != "no folder");
    if (!bytes.empty()) {
      EXPECT_EQ(ReadFile(folder / "store.db"), bytes);
    }
  }
}

TEST_F(KeyValueStoreTest, RepeatedCorruptionKeepsEveryFileSetAside) {
  const fs::path db = folder_ / "store.db";
  // The three failures follow each other closely, so the names given to the moved files must
  // differ even then, or a later one would replace an earlier one.
  for (const char* garbage : {"first garbage", "second garbage", "third garbage"}) {
    WriteFile(db, std::string(garbage) + std::string(600, '#'));
    Store store(folder_.string(), Capture());
    EXPECT_TRUE(store.persistent());
  }
  const auto aside = AsideFiles(folder_);
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> prefixes;
  // Six characters tell the files apart: "first ", "second" and "third ". They are sorted because
  // the listing has no fixed order.
  for (const auto& file : aside) prefixes.push_back(ReadFile(file).substr(0, 6));
  std::sort(prefixes.begin(), prefixes.end());
  EXPECT_EQ(prefixes, (std::vector<std::string>{"first ", "second", "third "}));
}

TEST_F(KeyValueStoreTest, UnusableFolderFallsBackToMemory) {
  // A regular file in the path stops folder creation for every user, root included, which
  // permission bits would not do.
  const fs::path blocker = folder_ / "a-file";
  WriteFile(blocker, "in the way");
  Store store((blocker / "zupi").string(), Capture());
  EXPECT_FALSE(store.persistent());
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(store.path()), std::string::npos) << errors[0];
  store.SetString("name", "ñ");
  store.SetInt("coins", 5);
  EXPECT_EQ(store.GetString("name"), "ñ");
  EXPECT_EQ(store.DumpJson(), R"({"coins":5,"name":"ñ"})");
}

TEST_F(KeyValueStoreTest, ReadOnlyFileIsLeftUntouched) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  { Store(folder_.string(), Capture()).SetInt("coins", 7); }
  const fs::path db = folder_ / "store.db";
  fs::permissions(db, fs::perms::owner_read);
  // Read and search rights still let the database be found and opened, but no file can be created
  // or renamed in the folder.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  Store store(folder_.string(), Capture());
  EXPECT_FALSE(store.persistent());
  EXPECT_EQ(Errors().size(), 1u);
  // A file that can't be written is not a damaged one: the store falls back to memory with one
  // error and moves nothing aside.
  EXPECT_TRUE(AsideFiles(folder_).empty());
  EXPECT_TRUE(fs::exists(db));
}

// Sets a variable for the length of a scope, or unsets it when value is null, and the destructor
// restores what was there, including its absence. The name is kept as a pointer, so it must
// outlive the object.
struct EnvVar {
  EnvVar(const char* name, const char* value) : name(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) saved = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvVar() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
  const char* name;
  std::optional<std::string> saved;
};

TEST(KeyValueStoreFolder, DefaultFolderFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* expected;
  };
  // XDG_DATA_HOME counts only when it holds an absolute path; unset, empty and relative values all
  // lead to the folder under HOME.
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/zupi"},
      {nullptr, "/home/dog/.local/share/zupi"},
      {"", "/home/dog/.local/share/zupi"},
      {"relative/ignored", "/home/dog/.local/share/zupi"},
  };
  EnvVar home("HOME", "/home/dog");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(KeyValueStore::DefaultFolder(), c.expected);
  }
}

// ---- Durability: a writer killed with SIGKILL at a random moment ----

constexpr int64_t kMaxWrites = 1'000'000;

// Lengths vary up to several pages so that values spill onto overflow pages.
std::string ValueFor(int64_t i) {
  std::string value = "ñ" + std::to_string(i) + ":";
  // The length runs from 1 to 9000 and the filler letter changes with i. For i = 1, 7919 % 9000 is
  // 7919, giving 7920 bytes padded with 'b'; for i = 0 the text is cut to a single byte. The
  // result depends on i alone, so a reader can rebuild the expected value.
  value.resize(1 + static_cast<size_t>(i * 7919 % 9000), static_cast<char>('a' + i % 26));
  return value;
}

// Per index: a new key, an overwrite of one hot key, then the index of the last completed round.
[[noreturn]] void RunWriter(const std::string& folder, int report_fd) {
  // Opened here, in the child, because an SQLite connection must not be carried across a fork.
  Store store(folder);
  for (int64_t i = 0; i < kMaxWrites; ++i) {
    store.SetString("k" + std::to_string(i), ValueFor(i));
    store.SetString("hot", ValueFor(i));
    store.SetInt("last", i);
    // The report goes out after all three writes have returned, so a reported index is a promise
    // that its round is stored. Sending it earlier would make the test demand data that was never
    // saved.
    if (::write(report_fd, &i, sizeof i) != sizeof i) break;
  }
  ::_exit(0);
}

// Reads completed indices from the pipe until the deadline or end of file (or, with
// stop_at_first, until anything arrived); returns the latest.
int64_t ReadReports(int fd, int64_t latest, std::optional<std::chrono::steady_clock::time_point> until,
                    bool stop_at_first = false) {
  // Bytes are gathered here so that a report split between two reads is still decoded whole.
  std::string pending;
  for (;;) {
    // -1 makes poll wait without limit. That is used after the kill, when end of file is sure to
    // come.
    int timeout_ms = -1;
    if (until) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
      // Checked before poll, because a negative timeout would mean waiting forever.
      if (left.count() <= 0) return latest;
      timeout_ms = static_cast<int>(left.count());
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return latest;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // Zero means that no process holds the write end any more, which is why the parent must close
    // its own copy.
    if (n <= 0) return latest;
    pending.append(buffer, static_cast<size_t>(n));
    // One read may bring several reports and the last one wins: 24 bytes holding 4, 5 and 6 leave
    // 6 in latest.
    while (pending.size() >= sizeof latest) {
      std::memcpy(&latest, pending.data(), sizeof latest);
      pending.erase(0, sizeof latest);
    }
    if (stop_at_first && latest >= 0 && pending.empty()) return latest;
  }
}

// Starts `writer` in a child process, lets it report for a while and kills it with SIGKILL
// `extra_ms` after its first report; returns the last index it reported (-1: none).
int64_t KillWriterAfter(const std::function<void(int report_fd)>& writer, int extra_ms) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::close(fds[0]);
    writer(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  using Clock = std::chrono::steady_clock;
  // Allows up to ten seconds for the first report, so that the time spent opening the store
  // doesn't eat into extra_ms.
  int64_t reported = ReadReports(fds[0], -1, Clock::now() + std::chrono::seconds(10), true);
  // Reading goes on during the delay, otherwise the writer could fill the pipe and block. With
  // extra_ms at 0 this returns at once and the kill follows.
  reported = ReadReports(fds[0], reported, Clock::now() + std::chrono::milliseconds(extra_ms));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child is dead and reaped, so its write end is closed and this read ends at end of file
  // after collecting the reports still queued.
  reported = ReadReports(fds[0], reported, std::nullopt);  // what was in flight in the pipe
  ::close(fds[0]);
  // A writer that ended by itself was not interrupted, and the round would prove nothing about a
  // kill.
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
  EXPECT_GE(reported, 0) << "the writer never reported a write";
  return reported;
}

TEST_F(KeyValueStoreTest, KilledWriterLosesNothingReportedAndTearsNothing) {
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 5; ++round) {
    // Each round has its own folder, so keys from an earlier round can't stand in for lost ones.
    const std::string folder = (folder_ / ("round" + std::to_string(round))).string();
    const int extra_ms = std::uniform_int_distribution<int>(0, 40)(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(extra_ms) +
                 " ms after the first report");
    const int64_t reported = KillWriterAfter([&](int fd) { RunWriter(folder, fd); }, extra_ms);
    ASSERT_GE(reported, 0);

    logs_.clear();
    Store store(folder, Capture());
    ASSERT_TRUE(store.persistent());
    EXPECT_TRUE(Errors().empty());
    // The kill may land after "last" was saved but before its report went out.
    const int64_t last = store.GetInt("last", -1);
    // With 41 as the last report, "last" may be 41, or 42 if the kill came between saving it and
    // reporting it. Less means a reported write was lost.
    ASSERT_GE(last, reported);
    ASSERT_LE(last, reported + 1);
    for (int64_t i = 0; i <= last; ++i) {
      ASSERT_EQ(store.GetString("k" + std::to_string(i)), ValueFor(i)) << "key k" << i;
    }
    // The new key is written before "last", so the round in progress may have left it behind. It
    // may be absent, but if present it must be complete.
    const std::string next = "k" + std::to_string(last + 1);
    if (store.HasKey(next)) {
      EXPECT_EQ(store.GetString(next), ValueFor(last + 1));
    }
    // Writing this key would require the round before it to have finished, and then "last" would
    // be higher.
    EXPECT_FALSE(store.HasKey("k" + std::to_string(last + 2)));
    // "hot" is overwritten before "last" is saved, so it may already belong to the next round. Any
    // other content is a mix or a stale value.
    const std::string hot = store.GetString("hot");
    EXPECT_TRUE(hot == ValueFor(last) || hot == ValueFor(last + 1)) << "torn value of length " << hot.size();
  }
}

// ---- Batches: one transaction for a group of writes (a profile save) ----

constexpr int kSaveKeys = 18;  // a profile save writes this many keys

// Writes save number `i`: every key holds (a form of) i, one of them a long string.
void WriteSave(Store& store, int64_t i) {
  // Integer fields hold i * 100 + k, so save 2 puts 203 in field3; k stays below 100, and dividing
  // by 100 gives the save number back. Fields 5, 11 and 17 take the string instead.
  for (int k = 0; k < kSaveKeys; ++k) {
    const std::string key = "field" + std::to_string(k);
    if (k % 6 == 5)
      store.SetString(key, ValueFor(i));
    else
      store.SetInt(key, i * 100 + k);
  }
}

// Which save the stored keys come from; fails the test when they come from different ones.
int64_t SaveInStore(const Store& store) {
  // If field0 is absent, -1 / 100 gives 0, and the loop then fails on field0 by comparing -1 with
  // 0.
  const int64_t save = store.GetInt("field0", -1) / 100;
  for (int k = 0; k < kSaveKeys; ++k) {
    const std::string key = "field" + std::to_string(k);
    // This split between strings and integers has to match the one in WriteSave.
    if (k % 6 == 5) {
      EXPECT_EQ(store.GetString(key), ValueFor(save)) << key << " is from another save";
    } else {
      EXPECT_EQ(store.GetInt(key, -1), save * 100 + k) << key << " is from another save";
    }
  }
  return save;
}

TEST_F(KeyValueStoreTest, KillInsideASaveKeepsTheWholeOldSave) {
  {
    Store store(folder_.string(), Capture());
    // Declared after the store, so it is destroyed first and commits while the store is still
    // open. Both are gone before the fork, leaving no connection for the child to inherit.
    Store::Batch batch(store);
    WriteSave(store, 1);
  }
  // Deterministic: the process dies after half the keys of the second save (no destructors run).
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Store store(folder_.string());
    Store::Batch outer(store);
    {
      // Ending the inner batch leaves the transaction to the outer one. If it committed, field0
      // would hold 200 after the exit and the check for save 1 would fail.
      Store::Batch inner(store);
      store.SetInt("field0", 200);
    }  // a nested batch does not commit
    // With field0 this changes 9 of the 18 keys. The exit that follows skips the outer batch's
    // destructor, so the transaction stays uncommitted and the next open must show save 1 in full.
    for (int k = 1; k < kSaveKeys / 2; ++k) store.SetInt("field" + std::to_string(k), 200 + k);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  {
    Store store(folder_.string(), Capture());
    EXPECT_EQ(SaveInStore(store), 1);
  }

  // Random: a writer saving over and over, killed at any moment.
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 5; ++round) {
    const int extra_ms = std::uniform_int_distribution<int>(0, 40)(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(extra_ms) +
                 " ms after the first report");
    // The rounds share one folder and each writer starts again from save 2. At least one report is
    // required, so the save found belongs to this round and not to an earlier one with higher
    // numbers.
    const int64_t reported = KillWriterAfter(
        [&](int fd) {
          Store store(folder_.string());
          for (int64_t i = 2; i < kMaxWrites; ++i) {
            {
              // The inner scope ends the batch, and so commits it, before the index is reported. A
              // report sent inside the scope would announce a save that a kill could still undo.
              Store::Batch batch(store);
              WriteSave(store, i);
            }
            if (::write(fd, &i, sizeof i) != sizeof i) break;
          }
        },
        extra_ms);
    ASSERT_GE(reported, 0);
    logs_.clear();
    Store store(folder_.string(), Capture());
    EXPECT_TRUE(Errors().empty());
    const int64_t save = SaveInStore(store);
    // The store may be one save ahead of the reports, when the kill came after the commit and
    // before the write to the pipe.
    EXPECT_GE(save, reported);
    EXPECT_LE(save, reported + 1);
  }
}

TEST_F(KeyValueStoreTest, BatchReadsItsOwnWritesAndAnExceptionRollsItBack) {
  Store store(folder_.string(), Capture());
  store.SetInt("coins", 5);
  {
    Store::Batch batch(store);
    store.SetInt("coins", 6);
    store.SetString("name", "Zupi");
    EXPECT_EQ(store.GetInt("coins"), 6);
    EXPECT_EQ(store.GetString("name"), "Zupi");
  }
  // A separate connection sees 6, so the end of the scope committed the batch.
  EXPECT_EQ(Store(folder_.string(), Capture()).GetInt("coins"), 6);
  try {
    // When the exception leaves this scope, the batch's destructor rolls back instead of
    // committing, and both the new number and the deletion are undone.
    Store::Batch batch(store);
    store.SetInt("coins", 7);
    store.DeleteKey("name");
    throw std::runtime_error("a save that went wrong half-way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(store.GetInt("coins"), 6);
  EXPECT_EQ(store.GetString("name"), "Zupi");
  store.SetInt("coins", 8);  // single writes commit on their own again
  // Read through another connection: had the rolled-back batch left a transaction open, the 8
  // would not be visible here.
  EXPECT_EQ(Store(folder_.string(), Capture()).GetInt("coins"), 8);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace engine
