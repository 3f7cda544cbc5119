// A profile save is one transaction: a process killed while saving over and
// over leaves every key from one and the same save.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/KeyValueStore.h"
#include "profile/ProfsAndPrefs.h"
#include "support/EngineFixture.h"

using zupi::ProfsAndPrefs;

namespace {

// Every persistent field from the save number n (a boolean from n's lowest bit).
void FillProfile(int n) {
  // A flag carries only the parity of n: saves 6 and 7 differ in every flag, while 6 and 8 differ
  // only in the numbers and texts.
  const bool odd = n % 2 != 0;
  ProfsAndPrefs::isFirstPlayOfTheDay = odd;
  ProfsAndPrefs::musicOn = odd;
  ProfsAndPrefs::soundFxOn = odd;
  ProfsAndPrefs::improvedFire = odd;
  ProfsAndPrefs::adventureModeOn = odd;
  ProfsAndPrefs::numPlaysToday = n;
  ProfsAndPrefs::currentPoints = n;
  // Same value as currentPoints, because Save folds a higher run score into maxPoints; unequal
  // values would spoil the check for one common n.
  ProfsAndPrefs::maxPoints = n;
  ProfsAndPrefs::playerSpeed = n;
  ProfsAndPrefs::playerName = "Zupi_" + std::to_string(n);
  ProfsAndPrefs::currentDiamantitos = n;
  ProfsAndPrefs::numItemsBones = n;
  ProfsAndPrefs::numItemsBeans = n;
  ProfsAndPrefs::numItemsChocolat = n;
  ProfsAndPrefs::numItemsBubble = n;
  // Only the stars change, and n % 4 keeps them between 0 and 3: save 7 writes "1,1,3".
  ProfsAndPrefs::unblockedWorldLevels = {{1, 1, n % 4}};
  ProfsAndPrefs::dateTimeFirstRunVersion = n;
}

TEST(ProfileSaveKillTest, AKillDuringASaveLeavesOneWholeSave) {
  const std::string folder = testsupport::MakeTempDir();
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 4; ++round) {
    // A new random delay each round lands the kill at a different point of the save loop.
    const int ms = std::uniform_int_distribution<int>(20, 80)(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(ms) + " ms");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child opens its own store on the folder; the parent opens one only after the child is
      // gone.
      engine::KeyValueStore store(folder);
      ProfsAndPrefs::storeOverride = &store;
      ProfsAndPrefs::m_isLoginOk = false;  // no backend calls from Save
      // There is no way out of this loop but the kill, so the child never runs on into the checks
      // below.
      for (int n = 1;; ++n) {
        FillProfile(n);
        ProfsAndPrefs::Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // waitpid has reaped the child by now, so nobody else is writing. A child that had exited by
    // itself would fail here.
    ASSERT_TRUE(WIFSIGNALED(status));

    // The folder is kept between rounds, so a later round may read a save left by an earlier one.
    // That save must be whole too.
    engine::KeyValueStore store(folder);
    // Saves count from 1, so -1 can only mean that the key is absent. This n is the reference for
    // every other key: with 7, the flags must be 1 and the name "Zupi_7".
    const int64_t n = store.GetInt("numPlaysToday", -1);
    if (n < 0) continue;  // killed before the first save landed
    const int64_t odd = n % 2;
    for (const char* key : {"isFirstPlayOfTheDay", "musicOn", "soundFxOn", "improvedFire", "adventureModeOn"})
      EXPECT_EQ(store.GetInt(key, -1), odd) << key << " is from another save than " << n;
    for (const char* key : {"maxPoints", "currentPoints", "playerSpeed", "currentDiamantitos", "numItemsBones",
                            "numItemsBeans", "numItemsChocolat", "numItemsBubble", "dateTimeFirstRunVersion"})
      EXPECT_EQ(store.GetInt(key, -1), n) << key << " is from another save than " << n;
    EXPECT_EQ(store.GetString("playerName"), "Zupi_" + std::to_string(n));
    EXPECT_EQ(store.GetString("unblockedWorldLevels"), "1,1," + std::to_string(n % 4));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
