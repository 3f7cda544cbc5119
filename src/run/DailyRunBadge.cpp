#include "run/DailyRunBadge.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "profile/DailyRun.h"

namespace zupi {

ZUPI_REGISTER(DailyRunBadge)

void DailyRunBadge::Fields(engine::FieldList& f) {
  f("title", &DailyRunBadge::title)("status", &DailyRunBadge::status);
}

void DailyRunBadge::Start() {
  if (!DailyRun::Active()) {
    gameObject()->SetActive(false);
    return;
  }
  Show(title.get(), engine::Tr("Reto del día"));
  Update();
}

void DailyRunBadge::Update() { Show(status.get(), StatusText()); }

namespace {

// What the badge says of an attempt: before its report, whether it counts;
// after, whether it was counted. Empty when the outcome is not known.
std::string OutcomeText(DailyRun::Outcome outcome, bool reported) {
  switch (outcome) {
    case DailyRun::Outcome::counted:
      return engine::Tr(reported ? "¡Contado!" : "Cuenta");
    case DailyRun::Outcome::practice:
      return engine::Tr("Práctica");
    case DailyRun::Outcome::refused:
      return engine::Tr("No cuenta");
    case DailyRun::Outcome::none:
      break;
  }
  return "";
}

}  // namespace

// The service's latest word: the report's answer, else the run's opening,
// else what the menu learnt of today's attempt.
std::string DailyRunBadge::StatusText() {
  if (std::string text = OutcomeText(DailyRun::LastOutcome(), true); !text.empty()) return text;
  if (std::string text = OutcomeText(DailyRun::OpenedAs(), false); !text.empty()) return text;
  switch (DailyRun::TodaysAttempt(DailyRun::Day())) {
    case DailyRun::Attempt::toPlay:
      return engine::Tr("Cuenta");
    case DailyRun::Attempt::played:
      return engine::Tr("Práctica");
    case DailyRun::Attempt::unknown:
      break;
  }
  return "";
}

void DailyRunBadge::Show(engine::Text* label, const std::string& words) {
  if (label && label->text != words) label->text = words;
}

}  // namespace zupi
