// A run scene in miniature for the level-content tests: the main camera and
// the hero, built in code. The hero floats (no gravity) unless a test gives
// him some, so contacts happen exactly where a test puts him.
#pragma once

#include <string>

#include "platform/Engine.h"
#include "platform/physics/Rigidbody2D.h"
#include "run/AcelerometerInput.h"
#include "support/GameFixture.h"

namespace testsupport {

class HeroTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    zupi::AcelerometerInput::deathLog.clear();
    Camera();
  }
  // The hero at (x, y); `extra` adds components to his JSON (leading comma).
  engine::GameObject* MakeHero(float x, float y, float gravity = 0, const std::string& extra = "") {
    std::string json = R"([{"name": "Zupi", "tag": "Player", "position": [)" + std::to_string(x) + ", " +
                       std::to_string(y) + R"(], "components": [
        {"type": "SpriteRenderer", "sprite": "zupi/vizirVivurIdle_0"},
        {"type": "Rigidbody2D", "gravityScale": )" +
                       std::to_string(gravity) +
                       R"(, "freezeRotation": true, "collisionDetectionMode": 1},
        {"type": "BoxCollider2D", "size": [0.32, 0.46]},
        {"type": "ConstantForce2D", "enabled": false},
        {"type": "AcelerometerInput", "acelerometerActive": false})" +
                       extra + "]}]";
    hero = Build(json.c_str())[0];
    ai = hero->GetComponent<zupi::AcelerometerInput>();
    rb = hero->GetComponent<engine::Rigidbody2D>();
    return hero;
  }
  // A copy of a template at a world position.
  engine::GameObject* Spawn(const std::string& templ, engine::Vector3 at) {
    engine::GameObject* t = engine::Resources::Load(templ);
    EXPECT_NE(t, nullptr) << templ;
    return t ? engine::Instantiate(t, at) : nullptr;
  }
  std::string LastDeath() const {
    auto& log = zupi::AcelerometerInput::deathLog;
    return log.empty() ? "" : log.back();
  }

  engine::GameObject* hero = nullptr;
  zupi::AcelerometerInput* ai = nullptr;
  engine::Rigidbody2D* rb = nullptr;
};

}  // namespace testsupport
