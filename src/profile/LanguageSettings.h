// The interface language the player chose, kept in the device's store next
// to the profile's options ("language": "es" or "en"). The first start takes
// the system's language and stores it, so a later change of the system's
// leaves the game as the player knows it; the options change it at once.
#pragma once

#include "platform/ui/Texts.h"

namespace zupi {

class LanguageSettings {
 public:
  LanguageSettings() = delete;
  // Called when the profile loads: applies the stored language, or stores the system's.
  static void Apply();
  static void Choose(engine::Language language);
};

}  // namespace zupi
