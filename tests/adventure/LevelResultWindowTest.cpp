// The points window at the end of an adventure level, played in the real
// level scenes: a finish shows the stars earned, filling one at a time; a
// fall shows the sad dog and a button that plays the same level again.
#include <gtest/gtest.h>

#include "AdventureFixture.h"
#include "adventure/AdventureProgresMark.h"
#include "adventure/TutorialBoxTrigger.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "run/AcelerometerInput.h"

using namespace zupi;

namespace adventuretest {
namespace {

constexpr const char* kWindow = "/CanvasHUD/panelHUD/advPointModal";

class LevelResultTest : public AdventureTest {
 protected:
  // The level without its tutorials, the hero put where the test needs him.
  void Play(const std::string& scene) {
    ASSERT_TRUE(eng->LoadSceneNow(scene));
    Step();
    for (TutorialBoxTrigger* t : world().FindObjectsOfType<TutorialBoxTrigger>()) engine::Destroy(t->gameObject());
    engine::Time::SetTimeScale(1);
    Step();
    hero = world().FindWithTag("Player");
  }
  void PutHero(float y, float vy) {
    hero->transform().SetPosition({0, y, 0});
    hero->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, vy});
  }
  engine::GameObject* Part(const std::string& child) { return world().Find(kWindow)->FindChild(child); }
  std::string SpriteOf(const std::string& child) {
    engine::GameObject* o = Part(child);
    engine::Image* image = o ? o->GetComponent<engine::Image>() : nullptr;
    return image && image->sprite ? image->sprite->name() : "";
  }
  std::string Title() { return Part("Title")->GetComponent<engine::Text>()->text; }
  // Frames until the window shows, at most `seconds` of play.
  bool UntilWindowShows(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / dt) && !world().Find(kWindow)->activeInHierarchy(); ++i) Step();
    return world().Find(kWindow)->activeInHierarchy();
  }
  int FilledStars() {
    int n = 0;
    for (const char* s : {"Stars/Star1", "Stars/Star2", "Stars/Star3"}) n += SpriteOf(s) == "ui/icon_star_filled";
    return n;
  }

  engine::GameObject* hero = nullptr;
};

TEST_F(LevelResultTest, AFinishShowsTheStarsEarnedFillingOneAtATime) {
  for (const char* level : {"AdventureLevel1", "AdventureLevel2", "AdventureLevel3"}) {
    SCOPED_TRACE(level);
    Play(level);
    PutHero(world().Find("/WorldEndPoint")->transform().position().y + 0.05f, 0);
    Step(2);
    auto* mark = world().FindObjectOfType<AdventureProgresMark>();
    ASSERT_TRUE(mark->completed);
    const int stars = mark->starsEarned();

    ASSERT_TRUE(UntilWindowShows(6.f));
    EXPECT_EQ(Title(), "¡Nivel superado!");
    EXPECT_EQ(SpriteOf("ZupiMosquito"), "zupi/vizirVivurFart_0") << "the cheering dog";
    ASSERT_NE(Part("btnRetry"), nullptr);
    EXPECT_FALSE(Part("btnRetry")->activeSelf()) << "nothing to retry";
    ASSERT_NE(Part("Stars"), nullptr);
    ASSERT_TRUE(Part("Stars")->activeSelf());
    EXPECT_EQ(FilledStars(), 0) << "the slots start empty";

    // The count only ever steps up by one, with a beat between the steps.
    std::vector<float> filledAt;
    for (int shown = 0, frame = 0; frame < 180; ++frame) {
      Step();
      int now = FilledStars();
      ASSERT_LE(now - shown, 1);
      if (now > shown) filledAt.push_back(engine::Time::unscaledTime());
      shown = now;
    }
    EXPECT_EQ(FilledStars(), stars);
    ASSERT_EQ(static_cast<int>(filledAt.size()), stars);
    for (size_t i = 1; i < filledAt.size(); ++i) EXPECT_GT(filledAt[i] - filledAt[i - 1], 0.3f);
    // From the left: an earned star is never right of an empty slot.
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(SpriteOf("Stars/Star" + std::to_string(i)), i <= stars ? "ui/icon_star_filled" : "ui/icon_star_empty");
  }
}

TEST_F(LevelResultTest, AFallShowsTheSadDogAndReintentarPlaysTheSameLevelAgain) {
  Play("AdventureLevel3");
  // Out of the bottom of the view: the run is lost.
  PutHero(-6, -3);
  ASSERT_TRUE(UntilWindowShows(12.f));
  ASSERT_TRUE(hero->GetComponent<AcelerometerInput>()->IsZupiDead());
  EXPECT_EQ(Title(), "¡Otra vez será!");
  EXPECT_EQ(SpriteOf("ZupiMosquito"), "adventure/zupi_sad");
  ASSERT_NE(Part("Stars"), nullptr);
  EXPECT_FALSE(Part("Stars")->activeSelf()) << "no stars for a lost level";
  ASSERT_NE(Part("btnRetry"), nullptr);
  ASSERT_TRUE(Part("btnRetry")->activeInHierarchy());
  EXPECT_EQ(Part("btnRetry/Text")->GetComponent<engine::Text>()->text, "Reintentar");
  EXPECT_TRUE(ProfsAndPrefs::GetUnblockedLevelsWorld(1).empty()) << "nothing recorded";

  size_t loads = engine::SceneManager::LoadedHistory().size();
  ASSERT_TRUE(engine::Input::InjectPress("CanvasHUD/panelHUD/advPointModal/btnRetry"));
  Step(3);
  ASSERT_EQ(engine::SceneManager::LoadedHistory().size(), loads + 1);
  EXPECT_EQ(engine::SceneManager::LoadedHistory().back(), "AdventureLevel3");
  EXPECT_FALSE(world().Find(kWindow)->activeInHierarchy());
  EXPECT_FALSE(world().FindWithTag("Player")->GetComponent<AcelerometerInput>()->IsZupiDead());
}

}  // namespace
}  // namespace adventuretest
