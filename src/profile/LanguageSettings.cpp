/*
 * Keeps one language code in the store and passes it to the engine's texts, at load and when the
 * player picks another.
 */
#include "profile/LanguageSettings.h"

#include "platform/KeyValueStore.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {
constexpr const char* kKey = "language";
}  // namespace

void LanguageSettings::Apply() {
  engine::KeyValueStore& store = ProfsAndPrefs::Store();
  std::string code = store.GetString(kKey, "");
  if (code.empty()) {
    engine::Texts::FollowSystem();
    // From here on the key holds a real code, so later loads take the path below.
    store.SetString(kKey, engine::Texts::Code(engine::Texts::SystemDefault()));
    return;
  }
  engine::Texts::SetLanguage(engine::Texts::FromCode(code));
}

void LanguageSettings::Choose(engine::Language language) {
  ProfsAndPrefs::Store().SetString(kKey, engine::Texts::Code(language));
  engine::Texts::SetLanguage(language);
}

}  // namespace zupi
