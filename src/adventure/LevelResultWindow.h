// The points window of an adventure level as the level ended. The scene
// shows it as a lost level (the sad dog, "Reintentar"); a finish turns it
// into the won window before it shows, and once it is up its stars fill one
// by one, each with a bell and (unless motion is reduced) a little pop.
//
// Lifecycle: on the window object, which stays inactive until the end of the
// run; ShowWon may come while it is still hidden. Its waits run on real time.
#pragma once

#include <vector>

#include "platform/Coroutine.h"
#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace zupi {

class LevelResultWindow : public engine::Component {
  ZUPI_COMPONENT(LevelResultWindow)
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Image> picture;
  engine::Sprite* wonPicture = nullptr;
  engine::Ref<engine::GameObject> retryButton;
  engine::Ref<engine::GameObject> starsRow;
  std::vector<engine::Ref<engine::Image>> stars;  // the slots, left to right
  engine::Sprite* starFilled = nullptr;

  static constexpr float kFirstStarDelay = 0.6f;  // after the count-up has started
  static constexpr float kStarInterval = 0.45f;
  static constexpr float kPopTime = 0.3f;

  static void Fields(engine::FieldList& f);
  void Start() override;

  void ShowWon(int starsEarned);
  // Button action: the same level again.
  void Retry();

  bool won() const { return m_won; }
  int starsFilled() const { return m_filled; }

 private:
  engine::Task FillStars();
  engine::Task Pop(engine::Ref<engine::GameObject> star);
  bool m_won = false;
  int m_stars = 0;
  int m_filled = 0;
};

}  // namespace zupi
