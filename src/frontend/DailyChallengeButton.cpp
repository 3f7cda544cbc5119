/*
 * Start asks the service about today's attempt and shows what is already known without waiting.
 * The answer goes into DailyRun's shared state, and Update turns that state into the status line.
 */
#include "frontend/DailyChallengeButton.h"

#include <nlohmann/json.hpp>

#include "DailyChallenge.h"
#include "online/Backend.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "profile/DailyRun.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

ZUPI_REGISTER(DailyChallengeButton)

void DailyChallengeButton::Fields(engine::FieldList& f) { f("status", &DailyChallengeButton::status); }

void DailyChallengeButton::Start() {
  AskTodaysAttempt();
  Update();
}

void DailyChallengeButton::AskTodaysAttempt() {
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c) return;
  // Fixed when asking, so an answer that arrives after midnight UTC is still recorded for the day
  // it was asked about.
  std::int64_t today = DailyRun::TodayUtc();
  engine::Ref<DailyChallengeButton> self(this);
  c->ReadLeaderboardAround(backend::DailyBoardName(today), 1, [self, today](const engine::backend::Answer& a) {
    // A failed request says nothing about the attempt, so the known state stays.
    if (!a.ok) return;
    bool played = false;
    for (const nlohmann::json& row : a.data.value("rows", nlohmann::json::array()))
      if (row.value("playerId", "") == ProfsAndPrefs::LoginBackendId) played = true;
    // Recorded even if the button is gone by now; only the redraw below needs it alive.
    DailyRun::AttemptKnown(today, played);
    if (self) self->Update();
  });
}

void DailyChallengeButton::Update() {
  std::string words = StatusText();
  // The text is assigned only when the words differ, though they are worked out every frame.
  if (engine::Text* t = status.get(); t && t->text != words) t->text = words;
}

std::string DailyChallengeButton::StatusText() {
  switch (DailyRun::TodaysAttempt(DailyRun::TodayUtc())) {
    case DailyRun::Attempt::toPlay:
      return engine::Tr("¡Cuenta hoy!");
    case DailyRun::Attempt::played:
      return engine::Tr("Ya jugado hoy: práctica");
    case DailyRun::Attempt::unknown:
      break;
  }
  return "";
}

}  // namespace zupi
