// RecordRibbon: on the endless points window, beside the run's score, the
// best score there is now ("Mejor"), and when the run beat the player's best
// as it stood when the run started (the end of the run saves the profile,
// which already folds the run into maxPoints before the window shows) a
// "¡Nuevo récord!" ribbon pops in over the window with confetti falling.
// The window's own count-up, rows and timings are untouched. The ribbon
// shows with reduced motion too, only still and without confetti.
//
// Lifecycle: decides each time the window is shown (OnEnable); the pop and
// the confetti are timed sequences of this component, on real time (the
// window may show while the game is frozen), their pieces destroyed at the end.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

class RecordRibbon : public engine::Component {
  ZUPI_COMPONENT(RecordRibbon)
 public:
  static void Fields(engine::FieldList& f);
  void OnEnable() override;

  // The run's HUD calls it as the run starts: the best to beat.
  static void RememberBestAtRunStart(int best) { s_bestAtRunStart = best; }
  static int BestAtRunStart() { return s_bestAtRunStart; }
  // Whether a run of `points` is a new record over a best of `best`.
  static bool IsRecord(int points, int best) { return points > 0 && points > best; }

  engine::Ref<engine::GameObject> ribbon;            // hidden unless a record
  engine::Ref<engine::Text> bestText;                // the "Mejor" row's value
  engine::Ref<engine::GameObject> confettiTemplate;  // inactive: an Image, cloned per piece

 private:
  static inline int s_bestAtRunStart = -1;  // -1: not told (the stored best stands)
  engine::Task Pop(engine::GameObject* o);
  engine::Task Confetti();
};

}  // namespace zupi
