#include "autoplay/BoardMarks.h"

#include <algorithm>
#include <cmath>

#include "autoplay/RunGhost.h"
#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/MotionSettings.h"
#include "profile/ProfsAndPrefs.h"
#include "run/GameModeController.h"

namespace zupi {

namespace {
// Screen pixels beyond the edges where a line still counts as on the screen:
// its tag stands above it.
constexpr float kOffScreenMargin = 80;
}  // namespace

void BoardMarks::Fields(engine::FieldList& f) {
  f("marks", &BoardMarks::marks)("names", &BoardMarks::names)("lineHeight", &BoardMarks::lineHeight)(
      "swellHeight", &BoardMarks::swellHeight)("swellSeconds", &BoardMarks::swellSeconds);
}

void BoardMarks::Start() {
  for (auto& line : marks)
    if (engine::RectTransform* rt = line.get()) rt->gameObject()->SetActive(false);
  const GameModeController* mode = GameModeController::OnMainCamera();
  if (!mode || mode->modeOfGame != GameModeController::GameMode::Endless || ProfsAndPrefs::ghostOff) return;
  const int world = GameModeController::EndlessWorldOf(engine::SceneManager::ActiveSceneName());
  if (world <= 0) return;
  if (engine::GameObject* hero = engine::FindWithTag("Player")) m_hero = hero->GetComponent<Hero>();
  engine::Ref<BoardMarks> self(this);
  BoardHeights::Ask(world, [self](const std::vector<BoardHeight>& rows) {
    if (BoardMarks* m = self.get()) m->Show(rows);
  });
}

void BoardMarks::Show(const std::vector<BoardHeight>& rows) {
  for (const BoardHeight& row : rows) {
    if (row.position < 0 || row.position >= kMarks) continue;
    if (!ProfsAndPrefs::LoginBackendId.empty() && row.playerId == ProfsAndPrefs::LoginBackendId)
      MarkOwnPlace(row);
    else
      ShowMark(row.position, row);
  }
}

void BoardMarks::ShowMark(int place, const BoardHeight& row) {
  if (size_t(place) >= marks.size() || !marks[size_t(place)]) return;
  if (size_t(place) < names.size())
    if (engine::Text* name = names[size_t(place)].get()) name->SetPlainText(row.name);
  Mark& m = m_marks[size_t(place)];
  m = {true, false, row.height, 0};
  m_any = true;
}

// The player's own line is "Tu récord", never a second one over it.
void BoardMarks::MarkOwnPlace(const BoardHeight& row) {
  if (RunGhost* ghost = GetComponent<RunGhost>()) ghost->MarkOwnBoardHeight(row.height);
}

void BoardMarks::LateUpdate() {
  if (!m_any) return;
  const auto* canvas = GetComponent<engine::Canvas>();
  const float k = canvas ? std::max(0.01f, canvas->scaleFactor()) : 1.f;
  const Hero* hero = m_hero.get();
  const float heroY = hero ? hero->transform().position().y : -1e9f;
  for (int place = 0; place < kMarks; ++place)
    if (m_marks[size_t(place)].up) Follow(place, k, heroY);
}

// The line stays at its height in the world as the camera climbs, and is
// not drawn while it is off the screen (above it, or for good below it); the
// first time the hero is above it, it swells and settles back.
void BoardMarks::Follow(int place, float screenScale, float heroY) {
  Mark& m = m_marks[size_t(place)];
  engine::RectTransform* line = marks[size_t(place)].get();
  const engine::Camera* cam = engine::Camera::main();
  if (!line || !cam) return;
  const float y = cam->WorldToScreenPoint({0, m.y, 0}).y;
  const bool onScreen = y > -kOffScreenMargin && y < float(engine::Screen::height()) + kOffScreenMargin;
  if (onScreen != line->gameObject()->activeSelf()) line->gameObject()->SetActive(onScreen);
  line->anchoredPosition.y = y / screenScale;
  if (!m.passed && heroY > m.y) {
    m.passed = true;
    if (MotionSettings::Juice()) m.swellLeft = swellSeconds;
  }
  if (m.swellLeft <= 0) return;
  m.swellLeft = std::max(0.f, m.swellLeft - engine::Time::deltaTime());
  const float t = 1 - m.swellLeft / std::max(0.01f, swellSeconds);
  line->sizeDelta.y = lineHeight + (swellHeight - lineHeight) * std::sin(t * 3.14159265f);
}

ZUPI_REGISTER(BoardMarks)

}  // namespace zupi
