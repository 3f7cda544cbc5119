// The hero's landing squash: his picture (and the hat over him) goes wide and
// short as a platform sends him up, about his feet, and back to round after;
// his transform never changes; nothing with reduced motion.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "profile/MotionSettings.h"
#include "run/LandingSquash.h"
#include "support/GameFixture.h"

using zupi::LandingSquash;

namespace {

class LandingSquashTest : public testsupport::GameTest {
 protected:
  engine::GameObject* hero = nullptr;
  engine::Rigidbody2D* rb = nullptr;
  engine::SpriteRenderer* body = nullptr;
  engine::SpriteRenderer* hat = nullptr;
  void SetUp() override {
    GameTest::SetUp();
    hero = Build(R"([{"name": "Zupi", "components": [
        {"type": "SpriteRenderer", "sprite": "zupi/vizirVivurIdle_0"},
        {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "LandingSquash"}],
      "children": [{"name": "Hat", "position": [0, 0.3], "components": [{"type": "SpriteRenderer"}]}]}])")[0];
    rb = hero->GetComponent<engine::Rigidbody2D>();
    body = hero->GetComponent<engine::SpriteRenderer>();
    hat = hero->FindChild("Hat")->GetComponent<engine::SpriteRenderer>();
    Step(2);
  }
  void Bounce() {
    rb->SetVelocity({0, -2});
    Step();
    rb->SetVelocity({0, 6.5f});
    Step();
  }
};

TEST_F(LandingSquashTest, SquashesThePictureAboutHisFeetAndComesBack) {
  Bounce();
  EXPECT_GT(body->squash.x, 1.1f);
  EXPECT_LT(body->squash.y, 0.9f);
  EXPECT_LT(body->squashPivot.y, 0.f);  // about his feet, below his centre
  EXPECT_EQ(hat->squash.y, body->squash.y);
  // The hat sits 0.3 above him: it squashes about the same feet.
  EXPECT_NEAR(hat->squashPivot.y, body->squashPivot.y - 0.3f, 1e-4f);
  EXPECT_EQ(hero->transform().localScale().x, 1.f);  // collider and children untouched
  Step(20);
  EXPECT_EQ(body->squash.x, 1.f);
  EXPECT_EQ(hat->squash.y, 1.f);
  EXPECT_EQ(LandingSquash::ScaleAt(0.18f, 0.18f, 0.2f).y, 1.f);
}

TEST_F(LandingSquashTest, NoSquashWithReducedMotion) {
  zupi::MotionSettings::SetReducedMotion(true);
  Bounce();
  EXPECT_EQ(body->squash.x, 1.f);
  zupi::MotionSettings::SetReducedMotion(false);
}

}  // namespace
