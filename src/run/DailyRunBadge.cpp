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
  Update();
}

void DailyRunBadge::Update() {
  Show(title.get(), engine::Tr("Reto del día"));
  Show(status.get(), StatusText());
}

std::string DailyRunBadge::StatusText() {
  switch (DailyRun::LastOutcome()) {
    case DailyRun::Outcome::counted:
      return engine::Tr("¡Contado!");
    case DailyRun::Outcome::practice:
      return engine::Tr("Práctica");
    case DailyRun::Outcome::refused:
      return engine::Tr("No cuenta");
    case DailyRun::Outcome::none:
      break;
  }
  switch (DailyRun::OpenedAs()) {
    case DailyRun::Outcome::counted:
      return engine::Tr("Cuenta");
    case DailyRun::Outcome::practice:
      return engine::Tr("Práctica");
    case DailyRun::Outcome::refused:
      return engine::Tr("No cuenta");
    case DailyRun::Outcome::none:
      break;
  }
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
