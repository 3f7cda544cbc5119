// The game connected to an in-process backend service over an in-memory
// database: tests of login, inventory, run reports and the online screens.
// The service's clock follows the game's unscaled clock, so the play a run
// reports is play the service saw pass.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "BackendService.h"
#include "GameData.h"
#include "SqliteStorage.h"
#include "online/BackendInventory.h"
#include "online/OutboxSender.h"
#include "platform/KeyValueStore.h"
#include "platform/SystemInfo.h"
#include "platform/backend/Connection.h"
#include "profile/ProfsAndPrefs.h"
#include "support/GameFixture.h"

namespace testsupport {

class OnlineTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    zupi::BackendInventory::ResetToStartValues();
    service = MakeService();
    engine::backend::Connection::Use(zupi::backend::MakeInProcessClient(service));
    zupi::OutboxSender::Reset();
  }
  void TearDown() override {
    engine::backend::Connection::Close();
    zupi::OutboxSender::Reset();
    zupi::BackendInventory::ResetToStartValues();
    GameTest::TearDown();
  }

  static std::shared_ptr<zupi::backend::BackendService> MakeService() {
    using namespace std::chrono;
    const int64_t start = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    zupi::backend::ServiceConfig config;
    serviceOffsetMs = 0;
    config.clock = [start] { return start + engine::backend::Connection::GameClockMs() + serviceOffsetMs.load(); };
    config.titleId = ZUPI_BACKEND_TITLE_ID;
    return std::make_shared<zupi::backend::BackendService>(
        zupi::backend::OpenSqliteStorage(":memory:"),
        zupi::backend::LoadGameData(ZUPI_SOURCE_DIR "/assets/data/backend"), config);
  }

  // Moves the service's clock on without playing (seeding other players' runs).
  static void AdvanceService(double seconds) { serviceOffsetMs += static_cast<int64_t>(seconds * 1000); }
  static inline std::atomic<int64_t> serviceOffsetMs{0};

  // Runs answers until nothing is outstanding (each answer may send the next request).
  bool Drain(double seconds = 10) { return engine::backend::Connection::Drain(seconds); }

  // Loads the profile as the device `deviceId` and waits for the login, the
  // title data and the player data. True when logged in.
  bool LoginAs(const std::string& deviceId) {
    engine::SystemInfo::SetDeviceIdentifier(deviceId);
    zupi::ProfsAndPrefs::Load();
    Drain();
    return zupi::ProfsAndPrefs::m_isLoginOk;
  }

  std::shared_ptr<zupi::backend::BackendService> service;
};

}  // namespace testsupport
