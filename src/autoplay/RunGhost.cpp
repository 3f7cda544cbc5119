/*
 * Records the hero's path through an endless run while showing the best earlier path as a ghost
 * with a line at its greatest height. Start decides what is shown and loads the kept track,
 * LateUpdate samples the hero and then moves the ghost and the line, and OnDestroy offers the new
 * track to ReplayKeeper. Recording does not depend on the ghost being shown, so a world's first
 * run leaves a track too.
 */
#include "autoplay/RunGhost.h"

#include <algorithm>

#include "autoplay/ReplayKeeper.h"
#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "profile/ProfsAndPrefs.h"
#include "run/GameModeController.h"

namespace zupi {

void RunGhost::Fields(engine::FieldList& f) {
  f("ghost", &RunGhost::ghost)("bestLine", &RunGhost::bestLine)("alpha", &RunGhost::alpha);
}

void RunGhost::Start() {
  if (engine::GameObject* hero = engine::FindWithTag("Player")) {
    m_hero = hero->GetComponent<Hero>();
    m_heroSprite = hero->GetComponent<engine::SpriteRenderer>();
  }
  const GameModeController* mode = GameModeController::OnMainCamera();
  m_endless = mode && mode->modeOfGame == GameModeController::GameMode::Endless;
  m_scene = engine::SceneManager::ActiveSceneName();
  m_startedAt = engine::Time::timeAsDouble();
  const ReplayKeeper* keeper = ReplayKeeper::Current();
  // The order matters: the track is read from disk only in an endless run with a keeper and the
  // ghost not turned off.
  m_showing =
      m_endless && keeper && !ProfsAndPrefs::ghostOff && m_best.Load(keeper->GhostFile(m_scene)) && !m_best.empty();
  if (engine::SpriteRenderer* g = ghost.get()) g->SetEnabled(m_showing);
  m_lineShown = m_showing;
  if (m_showing) m_lineY = m_best.HighestY();
  if (engine::RectTransform* line = bestLine.get()) line->gameObject()->SetActive(m_lineShown);
}

// Gives the line a height when there is no ghost to set it. Call it after Start, which sets
// m_endless and would overwrite the line's state.
void RunGhost::MarkOwnBoardHeight(float y) {
  if (m_showing || !m_endless || ProfsAndPrefs::ghostOff) return;
  m_lineShown = true;
  m_lineY = y;
  if (engine::RectTransform* line = bestLine.get()) line->gameObject()->SetActive(true);
}

// Subtracted as doubles and narrowed afterwards, so a long session does not cost the run's time
// its precision.
float RunGhost::RunSeconds() const { return static_cast<float>(engine::Time::timeAsDouble() - m_startedAt); }

void RunGhost::LateUpdate() {
  const float seconds = RunSeconds();
  Hero* hero = m_hero.get();
  // No samples are taken while the hero is dead, so a track that ends in a death ends about where
  // it happened.
  if (m_endless && hero && !hero->IsZupiDead()) {
    const engine::Vector3 at = hero->transform().position();
    m_recorded.Record(seconds, {at.x, at.y});
  }
  if (m_showing) FollowBest(seconds);
  if (m_lineShown) PlaceBestLine();
}

// The ghost wears what the hero wears this frame, faces the way it moves, and
// is gone once the best run had ended by this time.
void RunGhost::FollowBest(float seconds) {
  engine::SpriteRenderer* g = ghost.get();
  if (!g) return;
  g->SetEnabled(!m_best.Over(seconds));
  const engine::Vector2 at = m_best.At(seconds);
  const engine::Vector3 was = g->transform().position();
  g->transform().SetPosition({at.x, at.y, was.z});
  // Standing still keeps the last facing: going from x 2.0 to 1.5 flips the sprite, and staying at
  // 1.5 leaves it flipped.
  if (at.x != m_lastX) g->flipX = at.x < m_lastX;
  m_lastX = at.x;
  if (const engine::SpriteRenderer* h = m_heroSprite.get()) {
    g->sprite = h->sprite;
    g->color = h->color;
    g->squash = h->squash;
    g->squashPivot = h->squashPivot;
  }
  // Comes after the hero's colour is copied, which would otherwise bring the hero's own alpha with
  // it.
  g->color.a = alpha;
}

void RunGhost::PlaceBestLine() {
  engine::RectTransform* line = bestLine.get();
  const engine::Camera* cam = engine::Camera::main();
  if (!line || !cam) return;
  const engine::Vector3 s = cam->WorldToScreenPoint({0, m_lineY, 0});
  const auto* canvas = GetComponent<engine::Canvas>();
  // Screen positions are divided by the canvas scale to get canvas units: 600 at a scale of 1.5
  // becomes 400. The floor of 0.01 keeps a zero scale from dividing by zero.
  const float k = canvas ? std::max(0.01f, canvas->scaleFactor()) : 1.f;
  line->anchoredPosition.y = s.y / k;
}

// The scene is going: this run's track goes to the keeper, which keeps it if it is the world's best.
void RunGhost::OnDestroy() {
  ReplayKeeper* keeper = ReplayKeeper::Current();
  if (!m_endless || !keeper || m_recorded.empty()) return;
  // Set before the track is handed over, because the keeper compares points to choose which track
  // stays.
  m_recorded.points = ProfsAndPrefs::currentPoints;
  keeper->KeepGhostTrack(m_scene, m_recorded);
}

ZUPI_REGISTER(RunGhost)

}  // namespace zupi
