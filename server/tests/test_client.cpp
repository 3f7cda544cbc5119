// The game-facing client as the game builds it from its settings: in-process
// by default, answers only inside Poll, in the order of the requests.
#include <filesystem>
#include <thread>

#include "BackendTestSupport.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

// Checks how MakeBackendClient chooses its backend from the settings: a database file in this
// process, or HTTP once a server address is set. Each test has its own settings and a temporary
// folder for the database, which is removed afterwards. Requests are queued from the test thread,
// and their callbacks wait there until DrainClient or AwaitAnswer lets them run.
class ClientFromSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid keeps test binaries running together out of each other's folder. Tests in one binary
    // reuse the path, so TearDown has to empty it.
    dir_ = std::filesystem::temp_directory_path() / ("zupi-client-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    settings_.databasePath = (dir_ / "local.db").string();
    settings_.dataDir = ZUPI_BACKEND_DATA_DIR;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  // Read when the client is made, so a test changes it before calling MakeBackendClient.
  BackendClientSettings settings_;
};

TEST_F(ClientFromSettings, AnswersArriveOnlyInPollAndInRequestOrder) {
  auto client = MakeBackendClient(settings_);
  // Needs no lock: the callbacks that fill it run on this thread.
  std::vector<std::string> order;
  // Queued before the login is answered: the worker already holds its session.
  client->Login("local-device", true, true, [&](const BackendAnswer& a) {
    EXPECT_TRUE(a.ok) << a.error.message;
    order.push_back("login");
  });
  client->ReadInventory([&](const BackendAnswer& a) {
    EXPECT_TRUE(a.ok) << a.error.message;
    EXPECT_EQ(a.data["balances"]["DI"], 150);
    order.push_back("inventory");
  });
  client->RunCloudFunction("isAdDisponsable", json::object(), true, [&](const BackendAnswer& a) {
    EXPECT_TRUE(a.data["result"].contains("ShowAd"));
    order.push_back("function");
  });
  // Gives the worker time to have answers ready, so that an empty list shows they were held back
  // and not merely late.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(order.empty()) << "callbacks run only inside Poll";
  DrainClient(*client);
  EXPECT_EQ(order, (std::vector<std::string>{"login", "inventory", "function"}));
  EXPECT_TRUE(client->HasSession());
  EXPECT_FALSE(client->PlayerId().empty());
}

TEST_F(ClientFromSettings, KeepsTheLocalAccountAcrossRestarts) {
  std::string first;
  {
    auto client = MakeBackendClient(settings_);
    first = AwaitAnswer(*client, "login", {{"deviceId", "local-device"}, {"createAccount", true}}).data["playerId"];
  }
  auto again = MakeBackendClient(settings_);
  auto a = AwaitAnswer(*again, "login", {{"deviceId", "local-device"}, {"createAccount", true}});
  EXPECT_EQ(a.data["playerId"], first);
  EXPECT_FALSE(a.data["created"].get<bool>());
}

TEST_F(ClientFromSettings, AMissingDataFolderIsAnErrorAnswerNotACrash) {
  settings_.dataDir = (dir_ / "nowhere").string();
  auto client = MakeBackendClient(settings_);
  auto a = AwaitAnswer(*client, "login", {{"deviceId", "local-device"}, {"createAccount", true}});
  EXPECT_FALSE(a.ok);
  // The failure arrives through the normal callback with a status, so a caller handles it like any
  // refused request.
  EXPECT_EQ(a.error.status, 503);
}

TEST_F(ClientFromSettings, AServerAddressSelectsHttp) {
  BackendHarness h(Transport::Http);
  settings_.serverAddress = "127.0.0.1:1";  // nothing listens there
  auto client = MakeBackendClient(settings_);
  auto a = AwaitAnswer(*client, "login", {{"deviceId", "local-device"}, {"createAccount", true}});
  // No HTTP response came, so there is no status to report; the in-process client would have
  // answered with one.
  EXPECT_EQ(a.error.status, 0) << "an HTTP client that could not connect";
  // No local database was created, so the client did not quietly fall back to the in-process
  // backend.
  EXPECT_FALSE(std::filesystem::exists(settings_.databasePath));
}

}  // namespace
}  // namespace zupi::backend::testing
