// The demo player's help in adventure levels (--autoplay): it reads each
// tutorial pop-up for a moment and taps it away, as a player would, so an
// unattended run goes on instead of standing frozen.
#include "adventure/TutorialBoxTrigger.h"
#include "platform/AppHooks.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace zupi {
namespace {

class TutorialReader : public engine::EngineSystem {
 public:
  void BeginFrame() override {
    engine::World* world = engine::World::Current();
    if (!world) return;
    engine::Vector2 centre{engine::Screen::width() / 2.f, engine::Screen::height() / 2.f};
    if (fingerDown_) {
      engine::Input::InjectTouch(engine::TouchPhase::Ended, centre);
      fingerDown_ = false;
      return;
    }
    for (TutorialBoxTrigger* t : world->FindObjectsOfType<TutorialBoxTrigger>()) {
      if (!t->isShowing() || engine::Time::realtimeSinceStartup() < t->m_startTime + kReadingTime) continue;
      engine::Input::InjectTouch(engine::TouchPhase::Began, centre);
      fingerDown_ = true;
      return;
    }
  }

 private:
  static constexpr float kReadingTime = 0.5f;  // beyond the pop-up's own first second
  bool fingerDown_ = false;
};

const bool registered = [] {
  engine::AppHooks::OnStart([](engine::Engine& e, const engine::CommandLine& cl) {
    if (cl.autoplay) e.AddSystem<TutorialReader>();
  });
  return true;
}();

}  // namespace
}  // namespace zupi
