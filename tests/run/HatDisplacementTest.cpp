// The hat over the run's hero: the chosen skin's hat, also when the worn skin
// only arrives from the service after the run started, but never back once
// knocked off.
#include <gtest/gtest.h>

#include "online/BackendInventory.h"
#include "platform/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "run/HatDisplacement.h"
#include "support/GameFixture.h"

namespace {

using P = zupi::ProfsAndPrefs;

// Each test builds a bare hero and a hat whose list knows one skin class, then plays the service's
// part: SkinArrives stores the selected skin first and raises the event second, so a listener that
// reads the selection finds the new one. The inventory's static values outlive a test's world,
// hence the reset on both sides.
class HatDisplacementTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    zupi::BackendInventory::ResetToStartValues();
  }
  void TearDown() override {
    zupi::BackendInventory::ResetToStartValues();
    GameTest::TearDown();
  }
  zupi::HatDisplacement* StartRun() {
    auto objects = Build(R"([{"name": "Zupi"},
      {"name": "Hat", "components": [{"type": "SpriteRenderer"},
        {"type": "HatDisplacement", "Zupi": "/Zupi", "hats": [{"hatName": "hat.pirata"}]}]}])");
    // Two frames let the hat start with no skin known, so what follows tests the late arrival
    // alone.
    Step(2);
    return objects[1]->GetComponent<zupi::HatDisplacement>();
  }
  static void SkinArrives(const std::string& itemClass) {
    engine::backend::ItemInstance skin;
    skin.ItemId = "item";
    skin.ItemClass = itemClass;
    P::skinSelected = skin;
    zupi::BackendInventory::OnEventSkinReceived.Raise();
  }
};

TEST_F(HatDisplacementTest, TheWornSkinIsPutOnWhenItArrivesAfterTheRunStarted) {
  zupi::HatDisplacement* hat = StartRun();
  auto* drawn = hat->GetComponent<engine::SpriteRenderer>();
  EXPECT_FALSE(drawn->enabled()) << "no skin known yet";
  SkinArrives("hat.pirata");
  EXPECT_TRUE(drawn->enabled());
  // The number is the place in the hats list, which has one entry, so 0.
  EXPECT_EQ(hat->m_hatNumber, 0);

  SkinArrives("hat.unknown");
  EXPECT_FALSE(drawn->enabled()) << "a skin without a hat picture shows none";

  SkinArrives("hat.pirata");
  hat->HideHat();
  // The same matching skin put the hat on above; after HideHat the event must no longer enable the
  // renderer.
  SkinArrives("hat.pirata");
  EXPECT_FALSE(drawn->enabled()) << "a hat knocked off stays off";
}

}  // namespace
