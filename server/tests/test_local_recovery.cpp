// The in-process service over a damaged database file: the file is moved
// aside, a new database starts, and the device's account is made again from
// what the game offered of it, through the client and never a route.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BackendTestSupport.h"
#include "ServiceError.h"
#include "SqliteFileCheck.h"

namespace zupi::backend::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The logins here and the offered record share this one id, so a login after recovery reaches the
// account made from the offer.
constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";

// Binary mode keeps the bytes exact, which the comparison of the moved file with the damaged one
// needs. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The old content is dropped, so the file ends up exactly as long as the given bytes. The stream
// closes on return, before a client opens the file.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

LocalAccount PlayersOwnRecord() {
  LocalAccount local;
  local.deviceId = kDevice;
  local.diamantitos = 230;
  // Four cases in one list: an item with uses, one without a count that matters, a pack id and an
  // unknown id. The recovery test expects two items back, with Alubia still at 3, so the pack
  // neither adds uses nor appears as an item of its own.
  local.items = {{"Alubia", 3}, {"hat.pirata", 1}, {"Alubia.x5", 1}, {"no.such.item", 1}};
  local.bestScore = 4200;
  local.displayName = "Pepa";
  return local;
}

class LocalRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    // Clearing it first removes what an earlier run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("zupi-recovery-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    settings_.databasePath = (dir_ / "backend.db").string();
    settings_.dataDir = ZUPI_BACKEND_DATA_DIR;
  }
  // The clients are locals of the test bodies, so they are gone before the folder is removed.
  void TearDown() override { fs::remove_all(dir_); }

  // Matches on the start of the file name, since what follows the prefix differs from file to
  // file. The order of the result is unspecified, so callers check the count before they take an
  // element.
  std::vector<fs::path> SetAside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("backend.db.corrupt-", 0) == 0) found.push_back(entry.path());
    return found;
  }

  // An account made the usual way, with something to lose.
  void MakeHealthyDatabase() {
    // The client is local, so it is destroyed on return and the caller can damage or reopen the
    // file. A failed ASSERT here leaves this helper but does not stop the calling test.
    auto client = MakeBackendClient(settings_);
    ASSERT_TRUE(AwaitAnswer(*client, "login", {{"deviceId", kDevice}, {"createAccount", true}}).ok);
    // The purchase marks this database: 150 less 120 leaves 30 DI and a hat.chef, neither of which
    // the offered record has. Later balances therefore tell which source the account came from.
    ASSERT_TRUE(AwaitAnswer(*client, "purchase",
                            {{"itemId", "hat.chef"}, {"currency", "DI"}, {"price", 120}, {"requestId", "buy-chef"}})
                    .ok);
  }

  fs::path dir_;
  BackendClientSettings settings_;
};

// A plain function pointer, so the lambdas in the table cannot capture anything and get the path
// as their argument.
struct Damage {
  const char* name;
  void (*apply)(const fs::path& db);
};

TEST_F(LocalRecovery, ADamagedFileIsSetAsideAndTheAccountMadeAgainFromTheOffer) {
  const Damage damages[] = {
      {"garbage over the whole file",
       [](const fs::path& db) { WriteAll(db, "this is not a database, only garbage bytes\n"); }},
      {"a page torn in the middle",
       [](const fs::path& db) {
         // Overwrites bytes 8192 to 12287 and leaves the start of the file intact, so the SQLite
         // header still looks right and the damage lies deeper. The size check keeps the loop
         // inside the string.
         std::string bytes = ReadAll(db);
         ASSERT_GT(bytes.size(), 3u * 4096u);
         for (std::size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = char(0xA5 ^ (i & 0xff));
         WriteAll(db, bytes);
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    MakeHealthyDatabase();
    damage.apply(settings_.databasePath);
    // Read after the damage but before a client sees the file, because recovery moves it away.
    const std::string damagedBytes = ReadAll(settings_.databasePath);

    auto client = MakeBackendClient(settings_);
    client->OfferLocalAccount(PlayersOwnRecord());
    BackendAnswer login =
        AwaitAnswer(*client, "login", {{"deviceId", kDevice}, {"createAccount", true}, {"includeProfile", true}});
    ASSERT_TRUE(login.ok) << login.error.message;
    // The request allows creation, so false means the account already existed when the login was
    // handled.
    EXPECT_FALSE(login.data["created"].get<bool>()) << "the login found the recreated account";
    EXPECT_EQ(login.data["profile"]["displayName"], "Pepa");

    BackendAnswer inventory = AwaitAnswer(*client, "inventory", json::object());
    EXPECT_EQ(inventory.data["balances"]["DI"], 230) << "the profile's balance, not a new account's";
    std::map<std::string, json> items;
    for (const json& item : inventory.data["items"]) items[item["itemId"]] = item;
    // Checked before the lookups below, because operator[] on the map would add a missing id and
    // change the size.
    EXPECT_EQ(items.size(), 2u) << inventory.data.dump();
    EXPECT_EQ(items["Alubia"]["remainingUses"], 3);
    EXPECT_TRUE(items.count("hat.pirata"));
    EXPECT_FALSE(items.count("hat.chef")) << "the lost database's purchase is gone with it";

    BackendAnswer board =
        AwaitAnswer(*client, "leaderboard-around", {{"statistic", "MainVizirVivurZupiLeaderBoard"}, {"count", 1}});
    ASSERT_EQ(board.data["rows"].size(), 1u);
    EXPECT_EQ(board.data["rows"][0]["value"], 4200);

    const std::vector<std::string> notes = client->TakeNotes();
    ASSERT_EQ(notes.size(), 1u);
    const std::vector<fs::path> aside = SetAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), damagedBytes) << "kept as it was found";
    for (const std::string& fragment :
         {std::string("moved it aside to ") + aside[0].string(), std::string("230 Diamantitos"),
          std::string("Alubia x3, hat.pirata"), std::string("best score 4200"), std::string("name \"Pepa\""),
          std::string("no.such.item")})
      EXPECT_NE(notes[0].find(fragment), std::string::npos) << fragment << " in: " << notes[0];
    EXPECT_TRUE(client->TakeNotes().empty()) << "each note once";

    // Close the database before deleting its files. The next kind of damage must start from an
    // empty folder, or SetAside would find two files and the old account would still be there.
    client.reset();
    for (const fs::path& file : aside) fs::remove(file);
    fs::remove(settings_.databasePath);
  }
}

TEST_F(LocalRecovery, WithoutAnOfferTheNewDatabaseMakesANewAccount) {
  WriteAll(settings_.databasePath, "garbage");
  auto client = MakeBackendClient(settings_);
  BackendAnswer login = AwaitAnswer(*client, "login", {{"deviceId", kDevice}, {"createAccount", true}});
  ASSERT_TRUE(login.ok) << login.error.message;
  EXPECT_TRUE(login.data["created"].get<bool>());
  // 150 is the balance of a new account, against 230 when the offer is used.
  EXPECT_EQ(AwaitAnswer(*client, "inventory", json::object()).data["balances"]["DI"], 150);
  const std::vector<std::string> notes = client->TakeNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("no local profile"), std::string::npos) << notes[0];
}

TEST_F(LocalRecovery, AHealthyDatabaseNeverTakesTheOffer) {
  MakeHealthyDatabase();
  auto client = MakeBackendClient(settings_);
  client->OfferLocalAccount(PlayersOwnRecord());
  ASSERT_TRUE(AwaitAnswer(*client, "login", {{"deviceId", kDevice}, {"createAccount", true}}).ok);
  // Three outcomes can be told apart here: 30 is the kept account, 150 would be a new one and 230
  // the offer.
  EXPECT_EQ(AwaitAnswer(*client, "inventory", json::object()).data["balances"]["DI"], 30) << "150 less the hat";
  EXPECT_TRUE(client->TakeNotes().empty());
  EXPECT_TRUE(SetAside().empty());
}

TEST_F(LocalRecovery, RestoringRefusesADeviceThatHasAnAccount) {
  BackendHarness h(Transport::InProcess);
  // The device must have its account before the restore is tried, since the refusal depends on it.
  h.Service().Login(kDevice, true, false);
  EXPECT_THROW(h.Service().RestoreAccount(PlayersOwnRecord()), ServiceError);
}

TEST_F(LocalRecovery, AFileThatCannotBeOpenedIsLeftAlone) {
  // A folder where the file should be: SQLite cannot open it, but nothing says it is damaged.
  fs::create_directories(settings_.databasePath);
  EXPECT_EQ(CheckSqliteFile(settings_.databasePath).verdict, SqliteFileCheck::Verdict::kLeftAlone);
  auto client = MakeBackendClient(settings_);
  // The login fails with 503 instead of starting a new database, as that would hide data that may
  // still be whole.
  EXPECT_EQ(AwaitAnswer(*client, "login", {{"deviceId", kDevice}, {"createAccount", true}}).error.status, 503);
  EXPECT_TRUE(fs::is_directory(settings_.databasePath));
  EXPECT_TRUE(SetAside().empty());
}

}  // namespace
}  // namespace zupi::backend::testing
