/*
 * Writes the profile's Diamantitos count as text at start, and again whenever it differs from the
 * last count written.
 */
#include "frontend/BalanceLabel.h"

#include <string>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/ui/Text.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void BalanceLabel::Fields(engine::FieldList&) {}

void BalanceLabel::Start() { Show(); }

void BalanceLabel::Update() {
  if (ProfsAndPrefs::currentDiamantitos != m_shown) Show();
}

void BalanceLabel::Show() {
  // Noted even if the object has no Text, so Update doesn't try again until the balance changes.
  m_shown = ProfsAndPrefs::currentDiamantitos;
  if (auto* t = GetComponent<engine::Text>()) t->SetText(std::to_string(m_shown));
}

ZUPI_REGISTER(BalanceLabel)

}  // namespace zupi
