// The device id in its own file beside the store: made once, moved in from an
// older store, restored from the store's copy, never lost with a store that
// is moved aside, and never claimed as kept when nothing could keep it.
#include "platform/DeviceIdFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/SystemInfo.h"
#include "support/EngineFixture.h"
#include "support/FileBytes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Both ids are 32 characters, the length a new id also has, so a test tells them apart by value
// and never by length.
constexpr const char* kOldId = "00112233445566778899aabbccddeeff";
constexpr const char* kOtherId = "ffeeddccbbaa99887766554433221100";

using zupi::testing::ReadFile;
using zupi::testing::WriteFile;

// Takes folders as well as files, because one case below puts a folder where the id file belongs.
// Directory order is unspecified, so an index into the result means something when there is just
// one entry.
std::vector<fs::path> Aside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("device-id.corrupt-")) found.push_back(entry.path());
  return found;
}

class DeviceIdFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = testsupport::MakeTempDir(); }
  void TearDown() override { fs::remove_all(folder_); }

  // Messages pile up in logged_ over repeated calls, so a test that counts them per case has to
  // clear it first.
  DeviceIdFile::Outcome Obtain(KeyValueStore* store) {
    return DeviceIdFile::Obtain(folder_.string(), store, [this](const std::string& m) { logged_.push_back(m); });
  }
  fs::path File() const { return folder_ / DeviceIdFile::kFileName; }
  // An absent key reads as an empty string, which is how a test sees that the store holds no copy.
  std::string Copy(KeyValueStore& store) const { return store.GetString(SystemInfo::kDeviceIdKey); }

  fs::path folder_;
  std::vector<std::string> logged_;
};

TEST_F(DeviceIdFileTest, EachStartingPointEndsWithTheFileAndTheStoreAgreeing) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file, KeyValueStore& store)> before;
    std::string want;  // empty: a new id
    bool setAside;
  } cases[] = {
      {"a new installation", [](const fs::path&, KeyValueStore&) {}, "", false},
      {"an installation from before the file: the store's id moves in",
       [](const fs::path&, KeyValueStore& s) { s.SetString(SystemInfo::kDeviceIdKey, kOldId); }, kOldId, false},
      {"the file wins over a copy that differs",
       [](const fs::path& f, KeyValueStore& s) {
         // The temporary stream closes at the end of this statement, so the bytes are on disk
         // before Obtain reads them. The newline matches the form checked later, the id followed
         // by "\n".
         std::ofstream(f, std::ios::trunc) << kOldId << '\n';
         s.SetString(SystemInfo::kDeviceIdKey, kOtherId);
       },
       kOldId, false},
      {"a damaged file comes back from the store's copy",
       [](const fs::path& f, KeyValueStore& s) {
         WriteFile(f, "\x01\x02 not an id at all \xff");
         s.SetString(SystemInfo::kDeviceIdKey, kOldId);
       },
       kOldId, true},
      {"an empty file with no copy: a new id", [](const fs::path& f, KeyValueStore&) { WriteFile(f, ""); }, "", true},
      {"a folder in the file's place", [](const fs::path& f, KeyValueStore&) { fs::create_directory(f); }, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is gone until the store's constructor creates it again, so the store must be
    // built before the case's setup writes the id file into it.
    fs::remove_all(folder_);
    logged_.clear();
    KeyValueStore store(folder_.string());
    c.before(File(), store);
    const DeviceIdFile::Outcome first = Obtain(&store);
    EXPECT_TRUE(first.kept);
    // A new id can't be predicted, so its length is checked, and that it isn't the constant used
    // by other cases.
    if (c.want.empty()) {
      EXPECT_EQ(first.id.size(), 32u);
      EXPECT_NE(first.id, kOldId);
    } else {
      EXPECT_EQ(first.id, c.want);
    }
    EXPECT_EQ(ReadFile(File()), first.id + "\n");
    EXPECT_EQ(Copy(store), first.id);
    EXPECT_EQ(Aside(folder_).size(), c.setAside ? 1u : 0u);
    EXPECT_EQ(logged_.size(), c.setAside ? 1u : 0u) << "a repair is logged, a normal start is not";
    if (c.setAside) {
      // The message has to carry the full path of the moved item, so that someone reading the log
      // can find it.
      EXPECT_NE(logged_[0].find("moved it aside to " + Aside(folder_)[0].string()), std::string::npos);
    }

    const std::string bytes = ReadFile(File());
    EXPECT_EQ(Obtain(&store).id, first.id) << "the next start";
    EXPECT_EQ(ReadFile(File()), bytes) << "written once";
  }
}

TEST_F(DeviceIdFileTest, AStoreMovedAsideKeepsTheId) {
  std::string id;
  {
    // The inner scope closes the database before its file is overwritten; the id file stays in the
    // same folder, untouched by the damage.
    KeyValueStore store(folder_.string());
    id = Obtain(&store).id;
  }
  WriteFile(folder_ / "store.db", "this is not a database, just garbage bytes\n");
  // A leftover write-ahead log belongs to the old database and must not meet the garbage file. A
  // missing log is no error for fs::remove.
  fs::remove(folder_ / "store.db-wal");
  KeyValueStore fresh(folder_.string(), [](int, const std::string&) {});
  ASSERT_TRUE(fresh.persistent());
  ASSERT_TRUE(Copy(fresh).empty()) << "the store started empty";
  // The copy was just shown to be empty, so the old id can come from nowhere but the id file. The
  // same call writes the copy back.
  EXPECT_EQ(Obtain(&fresh).id, id);
  EXPECT_EQ(Copy(fresh), id) << "and the copy is back";
}

TEST_F(DeviceIdFileTest, AFolderThatCannotBeWrittenKeepsTheIdOnlyWhereItCan) {
  // A file where the folder should be: nothing can be created under it.
  const fs::path blocked = folder_ / "blocked";
  WriteFile(blocked, "a file, not a folder");
  // The fixture's Obtain is tied to folder_; this one takes the folder, so the id file and the
  // store can live in different places.
  const auto obtainIn = [this](const fs::path& where, KeyValueStore* store) {
    return DeviceIdFile::Obtain(where.string(), store, [this](const std::string& m) { logged_.push_back(m); });
  };

  // This store falls back to memory and reports that to a logger that drops the message, so the
  // count of one below covers Obtain's own message alone.
  KeyValueStore inMemory(blocked.string(), [](int, const std::string&) {});
  ASSERT_FALSE(inMemory.persistent());
  const DeviceIdFile::Outcome lost = obtainIn(blocked, &inMemory);
  EXPECT_EQ(lost.id.size(), 32u);
  EXPECT_FALSE(lost.kept) << "nothing will hold it at the next start";
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_NE(logged_[0].find("cannot write"), std::string::npos) << logged_[0];

  // This store works, while the id file still can't be written. The id survives through the
  // store's copy, and the second call must return it instead of making another.
  KeyValueStore elsewhere((folder_ / "store").string());
  const DeviceIdFile::Outcome copied = obtainIn(blocked, &elsewhere);
  EXPECT_TRUE(copied.kept) << "the store's copy keeps it";
  EXPECT_EQ(obtainIn(blocked, &elsewhere).id, copied.id);
  EXPECT_FALSE(obtainIn(blocked, nullptr).kept);
}

TEST_F(DeviceIdFileTest, ProcessesStartingTogetherSettleOnOneId) {
  // The vector gets its full size before any thread starts, so the references the threads write
  // through stay valid and each thread has its own element.
  std::vector<std::string> ids(8);
  std::vector<std::thread> starts;
  // Without a store, the file is the one place where the eight callers can agree. The logger does
  // nothing because logged_ has no lock and can't be appended to from several threads.
  for (std::string& id : ids)
    starts.emplace_back([&] { id = DeviceIdFile::Obtain(folder_.string(), nullptr, [](const std::string&) {}).id; });
  for (std::thread& t : starts) t.join();
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
  EXPECT_EQ(ReadFile(File()), ids[0] + "\n");
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename(), DeviceIdFile::kFileName) << "no temporary file left behind";
}

TEST_F(DeviceIdFileTest, WellFormedIdsAreWhatTheServiceTakes) {
  for (const char* good : {"0123456789abcdef0123456789abcdef", "device-one", "a.b:c_d"})
    EXPECT_TRUE(DeviceIdFile::IsWellFormed(good)) << good;
  // The explicit length 6 keeps the bytes after the NUL; built from the bare literal, the string
  // would stop at "nul" and test an ordinary word.
  for (const std::string& bad : {std::string(), std::string(129, 'a'), std::string("two words"), std::string("tab\tid"),
                                 std::string("nul\0id", 6), std::string("ñandú")})
    EXPECT_FALSE(DeviceIdFile::IsWellFormed(bad)) << bad;
}

}  // namespace
}  // namespace engine
