// The executable after one of its files in the data folder was damaged: a
// store.db overwritten finds the same account again (balance, items, name,
// best score come back from the built-in service), and a backend.db
// overwritten is made again from the profile, so the game is online with
// the player's own balance and items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "BackendService.h"
#include "SqliteStorage.h"
#include "online/BackendInventory.h"
#include "platform/App.h"
#include "platform/DeviceIdFile.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "profile/ProfsAndPrefs.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zupi::backend::BackendService;

// SetUp writes this id into the data folder and the tests log in with it by hand, so the game and
// a service opened by a test reach the same account.
constexpr const char* kDevice = "5ca1ab1e5ca1ab1e5ca1ab1e5ca1ab1e";
constexpr const char* kBoard = "MainVizirVivurZupiLeaderBoard";

// Leaves a file that exists but can't be opened as a database. SQLite's companion files go first:
// a leftover journal or write-ahead log belongs to the old database and could be applied when the
// file is opened again. fs::remove returns false for a companion that doesn't exist, so a missing
// one is no error.
void WriteGarbage(const fs::path& file) {
  for (const char* companion : {"-wal", "-shm", "-journal"}) fs::remove(file.string() + companion);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the next start reads the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "this is not a database, only garbage bytes\n";
}

// Matches by prefix, because the rest of the name given to the damaged file isn't known here. Only
// the folder itself is searched, not its subfolders.
bool AnySetAside(const fs::path& dir, const std::string& prefix) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(prefix)) return true;
  return false;
}

// The built-in service over the folder's database, as the game opens it.
std::unique_ptr<BackendService> OpenService(const fs::path& dir) {
  // The caller owns the service, and with it an open backend.db. The tests open it only between
  // starts or after the last one, and the first test ends its block before damaging files and
  // starting the game again.
  return std::make_unique<BackendService>(zupi::backend::OpenSqliteStorage((dir / "backend.db").string()),
                                          zupi::backend::LoadGameData(ZUPI_SOURCE_DIR "/assets/data/backend"));
}

// Reads what the finished run wrote. json::parse throws on a missing or empty file, so the tests
// assert the exit code of the run first.
json Summary(const engine::CommandLine& cl) {
  std::ifstream in(cl.summaryFile);
  return json::parse(in)["profile"];
}

// The summary goes into the data folder, so TearDown removes it along with the rest.
engine::CommandLine MenuFor(double seconds, const fs::path& dir) {
  engine::CommandLine cl = testsupport::HeadlessRun("MainMenu", seconds, 3, dir.string());
  cl.summaryFile = (dir / "s.json").string();
  return cl;
}

// A start of the game as a new process makes it: nothing of the last one is in memory.
int Start(const engine::CommandLine& cl) {
  // Both classes keep their state in statics, which outlive RunApp within this test process.
  // Without the resets, a balance or name left by the previous start could pass for one recovered
  // from disk or from the service.
  zupi::ProfsAndPrefs::ResetToStartValues();
  zupi::BackendInventory::ResetToStartValues();
  return engine::RunApp(cl);
}

class DataRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeTempDir();
    std::string why;
    // The id has to be in place before the first start, so that the game logs in with kDevice.
    ASSERT_TRUE(engine::DeviceIdFile::Replace(dir_.string(), kDevice, why)) << why;
  }
  void TearDown() override {
    zupi::ProfsAndPrefs::ResetToStartValues();
    zupi::BackendInventory::ResetToStartValues();
    fs::remove_all(dir_);
  }

  fs::path dir_;
};

TEST_F(DataRecoveryTest, AStoreOverwrittenFindsTheSameAccountAgain) {
  // This start creates the account and its backend.db. It has returned by the time the test opens
  // the same database.
  ASSERT_EQ(Start(MenuFor(3, dir_)), 0);
  std::string playerId;
  {
    // What the account holds at the service: a name, a hat, a balance, a best score.
    std::unique_ptr<BackendService> service = OpenService(dir_);
    playerId = service->Login(kDevice, false, false)["playerId"];
    service->ChangeDisplayName(playerId, "Pepa");
    // A new account holds 150: adding 200 gives 350, and the hat at 150 leaves the 200 expected
    // below.
    service->AdjustCurrency(playerId, "DI", 200, "test");
    service->Purchase(playerId, "hat.pirata", "DI", 150, "buy-hat");
    // Writes the best score straight into storage, so no run has to be opened and reported for it.
    service->GetStorage().Transact([&](zupi::backend::StorageTx& tx) { tx.PutStatistic({playerId, kBoard, 4200, 1}); });
  }
  // Only the local store is damaged. backend.db stays whole and is the only place the values
  // checked below can come from.
  WriteGarbage(dir_ / "store.db");

  engine::CommandLine again = MenuFor(3, dir_);
  ASSERT_EQ(Start(again), 0);
  EXPECT_TRUE(AnySetAside(dir_, "store.db.corrupt-"));
  const json profile = Summary(again);
  EXPECT_TRUE(profile["m_isLoginOk"].get<bool>());
  EXPECT_EQ(profile["LoginBackendId"], playerId) << "the same account, not a second one";
  EXPECT_EQ(profile["currentDiamantitos"], 200);
  EXPECT_EQ(profile["maxPoints"], 4200);

  // Opens the store afresh from disk, which shows that the recovered values were saved and not
  // just held in memory for the summary.
  engine::KeyValueStore store(dir_.string());
  EXPECT_EQ(store.GetString("playerName"), "Pepa");
  EXPECT_EQ(store.GetInt("currentDiamantitos"), 200);
  EXPECT_EQ(store.GetInt("maxPoints"), 4200);
  EXPECT_EQ(store.GetString("ownedItems"), "hat.pirata");
  // The new store starts without a name, so the login must take the service's name and not send
  // its own empty one.
  EXPECT_EQ(OpenService(dir_)->FindAccountByName("Pepa")["playerId"], playerId) << "the name was not pushed over";
}

TEST_F(DataRecoveryTest, ABackendDatabaseOverwrittenIsMadeAgainFromTheProfile) {
  {
    // The inner block closes the store before the game opens the same folder.
    engine::KeyValueStore store(dir_.string());
    store.SetInt("dateTimeFirstRunVersion", 1767000000);
    store.SetString("playerName", "Pepa");
    store.SetInt("currentDiamantitos", 230);
    store.SetInt("numItemsBeans", 3);
    store.SetString("ownedItems", "hat.pirata;compa.gato");
    store.SetInt("maxPoints", 4200);
    store.SetInt("playerSpeed", 2);
  }
  // The game hasn't run in this folder yet, so no account exists at the service. The profile
  // written above is the only source for the new database.
  WriteGarbage(dir_ / "backend.db");
  // The message is counted below and must appear exactly once, so the log starts empty here.
  engine::Log::ClearCaptured();

  engine::CommandLine cl = MenuFor(3, dir_);
  ASSERT_EQ(Start(cl), 0);
  EXPECT_TRUE(AnySetAside(dir_, "backend.db.corrupt-"));
  // The items are listed in sorted order, not in the order of ownedItems, and numItemsBeans 3
  // appears as "Alubia x3".
  EXPECT_EQ(
      engine::Log::Count("and started a new database; recreated this device's account from the local profile: "
                         "230 Diamantitos, items Alubia x3, compa.gato, hat.pirata, best score 4200, name \"Pepa\""),
      1);
  const json profile = Summary(cl);
  EXPECT_TRUE(profile["m_isLoginOk"].get<bool>()) << "online again";
  // The profile's balance replaces a new account's starting one. Added to the 150, it would read
  // 380.
  EXPECT_EQ(profile["currentDiamantitos"], 230);
  EXPECT_EQ(profile["numItemsBeans"], 3);

  std::unique_ptr<BackendService> service = OpenService(dir_);
  const json login = service->Login(kDevice, false, true);
  EXPECT_EQ(login["profile"]["displayName"], "Pepa");
  const json inventory = service->ReadInventory(login["playerId"]);
  EXPECT_EQ(inventory["balances"]["DI"], 230);
  // A set makes the comparison independent of the order in which the service lists the items.
  std::set<std::string> items;
  for (const json& item : inventory["items"]) items.insert(item["itemId"].get<std::string>());
  EXPECT_EQ(items, (std::set<std::string>{"Alubia", "compa.gato", "hat.pirata"}));
  // This is the only account with a score in the new database, so its own row comes first.
  EXPECT_EQ(service->ReadLeaderboardAround(login["playerId"], kBoard, 1)["rows"][0]["value"], 4200);
}

}  // namespace
