// RunGhost: in an endless run, the player's best run in this world climbs
// beside the hero as a translucent copy of him (same skin, no body, no sound),
// along the track kept with that run, in step with this run's game time; a
// line across the column marks the best run's height ("Tu récord"). Meanwhile
// it records this run's own track, handed to the replay keeper when the scene
// goes, which keeps it when it beats the world's best.
//
// Only draws and reads: it never touches physics, the random sequence or the
// run's state, so a run plays the same with or without a ghost. Off with the
// options' "Fantasma"; there is no ghost where nothing is kept (no keeper).
//
// Lifecycle: on the run's HUD canvas (the line is a child of it); finds the
// hero by its tag at Start; `ghost` is a renderer of its own in the scene.
#pragma once

#include <string>

#include "autoplay/GhostTrack.h"
#include "platform/Fields.h"

namespace engine {
class SpriteRenderer;
class RectTransform;
}  // namespace engine

namespace zupi {

class Hero;

class RunGhost : public engine::Component {
  ZUPI_COMPONENT(RunGhost)
 public:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Fields(engine::FieldList& f);

  engine::Ref<engine::SpriteRenderer> ghost;    // starts disabled
  engine::Ref<engine::RectTransform> bestLine;  // inactive until there is a best to mark
  float alpha = 0.4f;

  // What this run recorded so far, and the best one it is shown against.
  const GhostTrack& recorded() const { return m_recorded; }
  const GhostTrack& best() const { return m_best; }
  bool showing() const { return m_showing; }
  // The player's height on the board in this world (BoardMarks): where the
  // "Tu récord" line stands when this device keeps no best run of the world.
  void MarkOwnBoardHeight(float y);
  bool lineShown() const { return m_lineShown; }

 private:
  float RunSeconds() const;
  void FollowBest(float seconds);
  void PlaceBestLine();

  engine::Ref<Hero> m_hero;
  engine::Ref<engine::SpriteRenderer> m_heroSprite;
  GhostTrack m_recorded;
  GhostTrack m_best;
  std::string m_scene;
  double m_startedAt = 0;
  float m_lastX = 0;
  bool m_endless = false;
  bool m_showing = false;
  bool m_lineShown = false;
  float m_lineY = 0;
};

}  // namespace zupi
