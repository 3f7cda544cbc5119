// BalanceLabel: shows the player's Diamantitos on its Text, kept up to date
// every frame (a reward, a purchase or the service's answer may change the
// balance while the screen is up).
//
// Lifecycle: on a Text of a screen; reads the profile only.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class BalanceLabel : public engine::Component {
  ZUPI_COMPONENT(BalanceLabel)
 public:
  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

 private:
  void Show();
  int m_shown = -1;
};

}  // namespace zupi
