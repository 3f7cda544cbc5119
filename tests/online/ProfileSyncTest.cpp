// The profile's link to the service: what loading and saving the profile
// send, with the service scripted.
#include <gtest/gtest.h>

#include "online/BackendInventory.h"
#include "online/ProfileSync.h"
#include "platform/KeyValueStore.h"
#include "support/FakeBackend.h"
#include "support/GameFixture.h"

namespace {

using P = zupi::ProfsAndPrefs;
using zupi::ProfileSync;

// Runs the profile code against a scripted service. Load and Save only put requests on their way,
// so a test counts them through Sent, which lets the answers arrive first.
class ProfileSyncTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    zupi::BackendInventory::ResetToStartValues();
    // The connection owns the fake. This pointer is valid until TearDown closes it.
    fake = &testsupport::FakeBackend::Install();
  }
  void TearDown() override {
    engine::backend::Connection::Close();
    // A login object left in this static would look like a login still under way to the next test.
    ProfileSync::m_backendLogin.reset();
    GameTest::TearDown();
  }
  // Counts the requests since SetUp, not since the last call.
  size_t Sent(const char* route) {
    engine::backend::Connection::Drain(5);
    return fake->Requests(route).size();
  }
  testsupport::FakeBackend* fake = nullptr;
};

TEST_F(ProfileSyncTest, LoadingStartsOneLoginUntilItAnswers) {
  fake->Answer("login", {{"playerId", "P1"}, {"sessionToken", "t"}});
  P::Load();
  EXPECT_TRUE(P::attemptingToLogin);
  EXPECT_TRUE(ProfileSync::m_backendLogin);
  P::Load();  // a second menu start while the answer is on its way
  EXPECT_EQ(Sent("login"), 1u);
  EXPECT_TRUE(P::m_isLoginOk);
  P::Load();
  EXPECT_EQ(Sent("login"), 1u) << "logged in: no new login";
}

TEST_F(ProfileSyncTest, SavingAChangedNamePushesItOnlyWhenLoggedIn) {
  // The offline save stores "Ana", so the save after login finds no change to send.
  P::playerName = "Ana";
  P::Save();
  EXPECT_EQ(Sent("display-name"), 0u) << "offline";

  P::m_isLoginOk = true;
  P::Save();
  EXPECT_EQ(Sent("display-name"), 0u) << "the stored name is the same";
  P::playerName = "Luis ";
  P::Save();
  ASSERT_EQ(Sent("display-name"), 1u);
  // The trailing space is trimmed only in what is sent.
  EXPECT_EQ(fake->Requests("display-name")[0].body["displayName"], "Luis");
  EXPECT_EQ(eng->store().GetString("playerName"), "Luis ") << "stored as typed";
}

}  // namespace
