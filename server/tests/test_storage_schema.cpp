// The schema the storages make from its one description: a database file an
// earlier build wrote opens and keeps working, and holds what a new file gets.
// (PostgreSQL's migrations are held to the same in the cluster tests.)
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BackendTestSupport.h"
#include "Schema.h"
#include "ServiceError.h"
#include "SqliteStorage.h"

namespace zupi::backend::testing {
namespace {

namespace fs = std::filesystem;

std::string FixtureText(const std::string& name) {
  std::ifstream in(std::string(ZUPI_BACKEND_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every table and index with the statement that made it (without its blanks:
// a column added by ALTER TABLE is written on the statement's last line),
// and the file's version.
std::string SchemaOf(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string out;
  sqlite3_exec(
      db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name; PRAGMA user_version",
      [](void* text, int n, char** values, char**) {
        auto& s = *static_cast<std::string*>(text);
        for (int i = 0; i < n; ++i) {
          std::string v = values[i] ? values[i] : "NULL";
          std::erase_if(v, [](char c) { return c == ' ' || c == '\n'; });
          s += v + (i + 1 < n ? " | " : "\n");
        }
        return 0;
      },
      &out, nullptr);
  sqlite3_close(db);
  return out;
}

TEST(StorageSchema, AFileWrittenAtVersionTwoKeepsItsPlayersAndNamesAndHoldsTheSchemaOfANewFile) {
  fs::path dir = fs::temp_directory_path() / ("zupi-schema-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string old = (dir / "old.db").string();
  std::string fresh = (dir / "fresh.db").string();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(old.c_str(), &raw), SQLITE_OK);
  char* err = nullptr;
  ASSERT_EQ(sqlite3_exec(raw, FixtureText("sqlite-file-v2.sql").c_str(), nullptr, nullptr, &err), SQLITE_OK)
      << (err ? err : "");
  // A younger account whose name the old fold told apart from "Ángel".
  ASSERT_EQ(sqlite3_exec(raw,
                         "INSERT INTO players VALUES('A0A0A0A0A0A0A0A0', 'younger', 'Angel', 'angel', '', "
                         "1798937419000, 1798937419000, 0, 0, -1)",
                         nullptr, nullptr, &err),
            SQLITE_OK)
      << (err ? err : "");
  sqlite3_close(raw);
  { OpenSqliteStorage(fresh); }

  {
    std::shared_ptr<Storage> storage = OpenSqliteStorage(old);
    BackendService service(storage, LoadGameData(ZUPI_BACKEND_DATA_DIR));
    Json angel = service.Login("dev-alpha-1", false, true);
    EXPECT_FALSE(angel["created"].get<bool>());
    EXPECT_EQ(angel["profile"]["displayName"], "Ángel");
    const std::string id = angel["playerId"];
    Json inventory = service.ReadInventory(id);
    EXPECT_EQ(inventory["balances"]["DI"], 130);
    ASSERT_EQ(inventory["items"].size(), 1u);
    EXPECT_EQ(inventory["items"][0]["itemId"], "Alubia");
    EXPECT_EQ(service.ReadPlayerData(id, {"currentSkinId"})["data"]["currentSkinId"], "3");
    // The purchase the file holds answers its request again; a new one is made.
    EXPECT_EQ(service.Purchase(id, "Alubia", "DI", 20, "req-1")["balance"], 130);
    EXPECT_EQ(service.Purchase(id, "Alubia", "DI", 20, "req-2")["balance"], 110);

    Json bea = service.Login("dev-beta-2", false, false);
    EXPECT_EQ(service.ReadInventory(bea["playerId"])["balances"]["DI"], -1);  // the debt it owes
    Json board = service.ReadLeaderboard("MainVizirVivurZupiLeaderBoard", 0, 10)["rows"];
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0]["playerId"], id);
    EXPECT_EQ(board[0]["value"], 400);
    EXPECT_EQ(board[1]["playerId"], bea["playerId"]);
    // Its names were keyed by an older fold: their keys are made again, so
    // look-alikes of a stored name find it and cannot be taken.
    for (const char* lookAlike : {"ángel", "ANGEL", "A\u0301ngel", "\u0430ngel"})
      EXPECT_EQ(service.FindAccountByName(lookAlike)["playerId"], id) << lookAlike;
    EXPECT_THROW(service.ChangeDisplayName(bea["playerId"], "Angel"), ServiceError);
    // The younger look-alike keeps its name as it was, without the key.
    std::optional<PlayerRow> younger;
    storage->Read([&](StorageTx& tx) { younger = tx.FindPlayer("A0A0A0A0A0A0A0A0"); });
    ASSERT_TRUE(younger);
    EXPECT_EQ(younger->displayName, "Angel");
    EXPECT_EQ(service.ChangeDisplayName(bea["playerId"], "Beatriz")["displayName"], "Beatriz");
    EXPECT_EQ(service.FindAccountByName("beatriz")["playerId"], bea["playerId"]);
  }
  {
    // Opened again, nothing is left to make again and the keys hold.
    std::shared_ptr<Storage> storage = OpenSqliteStorage(old);
    BackendService service(storage, LoadGameData(ZUPI_BACKEND_DATA_DIR));
    EXPECT_EQ(service.FindAccountByName("Angel")["displayName"], "Ángel");
  }
  EXPECT_EQ(SchemaOf(old), SchemaOf(fresh));
  fs::remove_all(dir);
}

// The pieces a later migration makes are left out of the earlier ones, so that
// a database migrated step by step ends like a fresh one; SQLite, which makes
// the schema whole, has them all.
TEST(StorageSchema, EachMigrationMakesThePiecesThatNameIt) {
  const Schema schema = {
      .tables = {{"boxes",
                  {{"box_id", "VARCHAR(8)"},
                   {"serial", "BIGSERIAL", kPostgresOnly},
                   {"colour", "VARCHAR(8)", kNullable, nullptr, nullptr, 3}},
                  {"box_id"}},
                 {"lids", {{"box_id", "VARCHAR(8)"}, {"n", "INTEGER", 0, "0", "n >= 0"}}, {"box_id", "n"}, 2}},
      .indexes = {{"boxes_colour", "boxes", "colour", 0, 3}, {"lids_n", "lids", "n", kPostgresOnly, 2}},
      .sequences = {{"box_seq", 2}},
  };
  EXPECT_EQ(LatestPostgresMigration(schema), 3);
  EXPECT_EQ(PostgresMigrationSql(schema, 1),
            "CREATE TABLE boxes (\n  box_id VARCHAR(8) PRIMARY KEY,\n  serial BIGSERIAL NOT NULL\n);\n");
  EXPECT_EQ(PostgresMigrationSql(schema, 2),
            "CREATE TABLE lids (\n  box_id VARCHAR(8) NOT NULL,\n  n INTEGER NOT NULL DEFAULT 0 CHECK (n >= 0),\n"
            "  PRIMARY KEY (box_id, n)\n);\nCREATE INDEX lids_n ON lids (n);\nCREATE SEQUENCE box_seq;\n");
  EXPECT_EQ(PostgresMigrationSql(schema, 3),
            "ALTER TABLE boxes ADD COLUMN colour VARCHAR(8);\nCREATE INDEX boxes_colour ON boxes (colour);\n");
  EXPECT_EQ(PostgresMigrationSql(schema, 4), "");
  EXPECT_EQ(SqliteSchemaSql(schema),
            "CREATE TABLE IF NOT EXISTS boxes (\n  box_id VARCHAR(8) PRIMARY KEY,\n  colour VARCHAR(8)\n);\n"
            "CREATE INDEX IF NOT EXISTS boxes_colour ON boxes (colour);\n"
            "CREATE TABLE IF NOT EXISTS lids (\n  box_id VARCHAR(8) NOT NULL,\n"
            "  n INTEGER NOT NULL DEFAULT 0 CHECK (n >= 0),\n  PRIMARY KEY (box_id, n)\n);\n");
}

}  // namespace
}  // namespace zupi::backend::testing
