// BoardMarks: in an endless run, a line across the column at the height each
// of the board's first three players reached in this world, with their place
// and name beside it, so the climb shows whom the hero is about to pass. The
// heights are asked of the service once as the run starts; until (and
// unless) they come the run has no marks, and nothing waits for them.
//
// The player's own place gets no mark of its own: their line is RunGhost's
// "Tu récord", which stands at the board's height when this device keeps no
// best run of the world. Passing a mark makes its line swell once, unless
// "Menos movimiento" is on. Off with the options' "Fantasma", as the ghost is.
//
// Only reads the hero and the camera and draws: a run plays the same with or
// without marks. Each frame only moves the lines, and a line off the screen is
// not drawn; the names are set once, as plain text (they are the players'
// own), and cut to fit by their labels.
//
// Lifecycle: on the run's HUD canvas beside RunGhost; `marks[i]` is the line
// of the board's place i (a child of the canvas, inactive until its height
// comes and while it is off the screen) and `names[i]` its name label.
#pragma once

#include <array>
#include <vector>

#include "online/BoardHeights.h"
#include "platform/Fields.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace zupi {

class Hero;

class BoardMarks : public engine::Component {
  ZUPI_COMPONENT(BoardMarks)
 public:
  static constexpr int kMarks = 3;

  void Start() override;
  void LateUpdate() override;
  static void Fields(engine::FieldList& f);

  std::vector<engine::Ref<engine::RectTransform>> marks;
  std::vector<engine::Ref<engine::Text>> names;
  float lineHeight = 12;
  float swellHeight = 28;
  float swellSeconds = 0.6f;

  // Puts up the marks of the service's answer (the board's order).
  void Show(const std::vector<BoardHeight>& rows);
  // Whether the board's place `place` has a mark up, and at what height.
  bool marked(int place) const { return place >= 0 && place < kMarks && m_marks[size_t(place)].up; }
  float markedHeight(int place) const { return m_marks[size_t(place)].y; }
  bool passed(int place) const { return m_marks[size_t(place)].passed; }

 private:
  struct Mark {
    bool up = false;
    bool passed = false;
    float y = 0;
    float swellLeft = 0;
  };
  void ShowMark(int place, const BoardHeight& row);
  void MarkOwnPlace(const BoardHeight& row);
  void Follow(int place, float screenScale, float heroY);

  engine::Ref<Hero> m_hero;
  std::array<Mark, kMarks> m_marks{};
  bool m_any = false;
};

}  // namespace zupi
