// The game speaks Spanish or English, never a mix: every text a scene, a
// template or the code shows has both, the first start takes the system's
// language and keeps it, and the options' switch redraws the open screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "ads/RewardedAdsModule.h"
#include "frontend/LanguageChoice.h"
#include "frontend/MenuFunctionallity.h"
#include "frontend/PlayerNameConfigScene.h"
#include "frontend/Utils.h"
#include "online/ZupiCatalogItem.h"
#include "platform/KeyValueStore.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "run/ControlsHint.h"
#include "run/RunJuice.h"
#include "shop/LootBoxScript.h"
#include "shop/ShopScript.h"
#include "support/GameFixture.h"

using namespace zupi;
using engine::Json;
using engine::Language;
using engine::Texts;

namespace {

// Digits, signs and a single keyboard letter read the same in both languages.
bool NeedsWords(const std::string& markup) {
  // Markup is stripped first, so that the letters of a tag don't count as words.
  std::string plain = engine::StripRichText(markup);
  int letters = 0, chars = 0;
  // The bytes are taken as unsigned: std::isalpha is undefined for negative values, and the
  // comparisons with 0xC0 would fail on a signed char.
  for (unsigned char c : plain) {
    // UTF-8 continuation bytes are skipped, so a character counts once, by its first byte. "é" is
    // the bytes C3 A9: C3 counts as a letter and A9 is passed over.
    if ((c & 0xC0) == 0x80 || std::isspace(c)) continue;
    ++chars;
    if (std::isalpha(c) || c >= 0xC0) ++letters;
  }
  // "300" has no letter and "A" is a single character, so neither needs a translation. "300 m" has
  // one letter among four characters and does.
  return letters > 0 && chars > 1;
}

// Every problem of one object: a shown text without its Localization, a
// Localization without both texts or at odds with the table, a tutorial or
// voice line the table lacks.
void CheckObject(const std::string& where, const Json& o, std::vector<std::string>& problems) {
  // CheckTree hands over every JSON object it meets, components and their values included, and
  // those without a component list end here.
  if (!o.contains("components")) return;
  const Json* label = nullptr;
  const Json* both = nullptr;
  // Both components are collected before they are judged, because the label and its Localization
  // may stand in either order.
  for (const Json& c : o["components"]) {
    std::string type = c.value("type", "");
    if (type == "Text") label = &c;
    if (type == "Localization") both = &c;
    if (type == "TutorialBoxTrigger" && !Texts::EnglishOf(c.value("textToShow", "")))
      problems.push_back(where + ": tutorial \"" + c.value("textToShow", "") + "\"");
    // Spoken lines are found by their shape, an object with a "Text" inside an array field,
    // whatever the component's type. A new component with such lines is therefore checked without
    // a change here.
    for (const auto& [field, value] : c.items())
      if (value.is_array())
        for (const Json& line : value)
          if (line.is_object() && line.contains("Text") && NeedsWords(line["Text"].get<std::string>()) &&
              !Texts::EnglishOf(line["Text"].get<std::string>()))
            problems.push_back(where + ": " + field + " line \"" + line["Text"].get<std::string>() + "\"");
  }
  std::string shown = label ? label->value("text", "") : "";
  if (both) {
    std::string spanish = both->value("SpanishText", ""), english = both->value("NonSpanishText", "");
    const std::string* table = Texts::EnglishOf(spanish);
    // The null test has to come before the comparison that reads through the pointer. A Spanish
    // text that the table translates differently is a problem too, since scene and table would
    // then disagree.
    if (spanish.empty() || english.empty() || !table || *table != english)
      problems.push_back(where + ": Localization \"" + spanish + "\" / \"" + english + "\"");
  } else if (NeedsWords(shown)) {
    problems.push_back(where + ": \"" + shown + "\" has no English");
  }
}

// Walks the whole document and builds a readable path from the names on the way, such as
// "MainMenu.json/CanvasMenu/Panel". Objects without a name keep the path of the one around them,
// so a problem is reported under the nearest named object.
void CheckTree(const std::string& where, const Json& j, std::vector<std::string>& problems) {
  if (j.is_object()) {
    std::string here = j.contains("name") ? where + "/" + j.value("name", "") : where;
    CheckObject(here, j, problems);
    for (const auto& [key, value] : j.items()) CheckTree(here, value, problems);
  } else if (j.is_array()) {
    for (const Json& v : j) CheckTree(where, v, problems);
  }
}

// The scan reads source text, where a line break is a backslash and an n. It is turned into a real
// newline so that the text equals the one the program looks up. Other escapes stay as written.
std::string Unescaped(const std::string& literal) { return std::regex_replace(literal, std::regex(R"(\\n)"), "\n"); }

// The texts the code hands to engine::Tr: the literals in the call, and the
// constants named on a line that calls it (file-local ones included).
std::vector<std::string> TextsGivenToTr() {
  // Matches a literal directly in the call, or both literals of a choice such as Tr(flag ? "a" :
  // "b"), as groups 1 and 2. The inner pattern steps over escaped quotes, so a literal doesn't end
  // early.
  const std::regex call(R"re(Tr\(\s*(?:\w+\s*\?\s*)?"((?:[^"\\]|\\.)*)"(?:\s*:\s*"((?:[^"\\]|\\.)*)")?)re");
  const std::regex constant(R"re(\b(k\w+) = "((?:[^"\\]|\\.)*)")re");
  const std::regex name(R"(\bk[A-Z]\w*)");
  std::vector<std::string> found;
  std::map<std::string, std::string> constants;
  std::set<std::string> named;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ZUPI_SOURCE_DIR "/src")) {
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      // Constants are gathered from every line, before the Tr filter below, because a definition
      // usually stands on another line than its use and may be in a file that is read later.
      for (std::sregex_iterator m(line.begin(), line.end(), constant), end; m != end; ++m)
        constants[(*m)[1].str()] = Unescaped((*m)[2].str());
      if (line.find("Tr(") == std::string::npos) continue;
      // A call with a constant has no literal and matches nothing here. Its name is picked up by
      // the next loop.
      for (std::sregex_iterator m(line.begin(), line.end(), call), end; m != end; ++m)
        for (size_t g = 1; g <= 2; ++g)
          if ((*m)[g].matched) found.push_back(Unescaped((*m)[g].str()));
      for (std::sregex_iterator m(line.begin(), line.end(), name), end; m != end; ++m) named.insert(m->str());
    }
  }
  // Names are resolved only after all files are read. Those that are not string constants have no
  // entry and drop out, and count keeps the index from adding an empty text for them.
  for (const std::string& n : named)
    if (constants.count(n)) found.push_back(constants[n]);
  return found;
}

class LanguageTest : public testsupport::GameTest {
 protected:
  // Looks the object up from the root on each call and gives null if it or its Text is absent, so
  // a test should assert a path once before reading through it.
  engine::Text* Label(const char* path) {
    engine::GameObject* o = world().Find(std::string("/") + path);
    return o ? o->GetComponent<engine::Text>() : nullptr;
  }
};

TEST_F(LanguageTest, EveryTextOfTheScenesAndTemplatesHasBothLanguages) {
  std::vector<std::string> problems;
  int files = 0;
  for (const char* folder : {"scenes", "templates"})
    for (const auto& e : std::filesystem::directory_iterator(engine::Assets::Path(folder))) {
      if (e.path().extension() != ".json") continue;
      std::ifstream in(e.path());
      CheckTree(e.path().filename().string(), Json::parse(in), problems);
      ++files;
    }
  // Keeps the test from passing on a missing or nearly empty data folder.
  EXPECT_GT(files, 20);
  // One failure for each problem, so that a single run lists all the texts to mend.
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST_F(LanguageTest, EveryTextTheCodeChoosesHasItsEnglish) {
  std::vector<std::string> spanish = TextsGivenToTr();
  EXPECT_GT(spanish.size(), 15u) << "the scan found the code's texts";
  // These are checked whether or not the scan found them. A text that is in the list twice is
  // merely looked up twice.
  for (const char* k :
       {LootBoxScript::kArmedText, LootBoxScript::kLoadingText, LootBoxScript::kNoSpinText,
        LootBoxScript::kLoadFailedText, LootBoxScript::kBadContentText, LootBoxScript::kGrantFailedText,
        ShopScript::kWelcome, ShopScript::kIdleBanner, ShopScript::kNothingSelected, ShopScript::kBuying,
        ShopScript::kNoAnswer, RewardedAdsModule::kNoVideoNotice, PlayerNameConfigScene::kProfaneReason})
    spanish.emplace_back(k);
  // The refusal messages are reached through their reasons, so a new reason has to be added here
  // by hand to be covered.
  for (auto r : {backend::NameRefusal::Empty, backend::NameRefusal::TooLong, backend::NameRefusal::Character,
                 backend::NameRefusal::TooManyMarks, backend::NameRefusal::NoLetter, backend::NameRefusal::Reserved})
    spanish.push_back(Utils::RefusalMessage(r));
  for (const std::string& s : spanish) EXPECT_NE(Texts::EnglishOf(s), nullptr) << "\"" << s << "\"";
}

TEST_F(LanguageTest, CodeTextsFollowTheLanguageAndFillTheirValues) {
  // Sets the language itself, so the expectations don't depend on the one the fixture starts with.
  Texts::SetLanguage(Language::English);
  EXPECT_EQ(RunJuice::BannerText(300), "300 m!");
  EXPECT_EQ(ControlsHint::HintText(false), "← → or A D to move\nClick to shoot");
  EXPECT_EQ(engine::Tr("Otro jugador que no está en la tabla"), "Otro jugador que no está en la tabla")
      << "a text the table lacks stays as written";
  Texts::SetLanguage(Language::Spanish);
  EXPECT_EQ(RunJuice::BannerText(300), "¡300 m!");
}

TEST_F(LanguageTest, CatalogGoodsShowTheServicesOwnEnglishInEnglish) {
  engine::backend::CatalogItem hat;
  hat.ItemId = "hat.pirata";
  hat.DisplayName = "Gorro pirata";
  hat.Description = "¡Al abordaje!";
  // The English texts travel as JSON inside a string field, while DisplayName and Description hold
  // the Spanish ones.
  hat.CustomData = R"({"EnglishName": "Pirate hat", "EnglishDesc": "Board the platforms!"})";
  engine::backend::CatalogItem bare;
  bare.ItemId = "Chocolate";
  Texts::SetLanguage(Language::English);
  EXPECT_EQ(ZupiCatalogItem::ShownName(hat), "Pirate hat");
  EXPECT_EQ(ZupiCatalogItem::ShownDescription(hat), "Board the platforms!");
  EXPECT_EQ(ZupiCatalogItem::ShownName(bare), "Chocolate") << "no name at all: its id";
  Texts::SetLanguage(Language::Spanish);
  EXPECT_EQ(ZupiCatalogItem::ShownName(hat), "Gorro pirata");
  EXPECT_EQ(ZupiCatalogItem::ShownDescription(hat), "¡Al abordaje!");
}

TEST_F(LanguageTest, FirstStartTakesTheSystemLanguageAndKeepsItAfterwards) {
  // The system language has to be set before Load, which takes it over only while no choice is
  // stored.
  Texts::SetSystemLanguageForTests(Language::English);
  ProfsAndPrefs::Load();
  EXPECT_EQ(Texts::language(), Language::English);
  EXPECT_EQ(eng->store().GetString("language"), "en");
  Texts::SetSystemLanguageForTests(Language::Spanish);  // the device changes its language later
  // The system's language is asked for again, so the second Load has to settle between the
  // device's Spanish and the stored "en".
  Texts::FollowSystem();
  ProfsAndPrefs::Load();
  EXPECT_EQ(Texts::language(), Language::English) << "the stored choice wins";
}

TEST_F(LanguageTest, TheOptionsSwitchRedrawsTheOpenMenuAndIsStored) {
  ASSERT_TRUE(eng->LoadSceneNow("MainMenu"));
  Step(2);
  auto* menu = world().FindObjectOfType<MenuFunctionallity>();
  ASSERT_NE(menu, nullptr);
  // Set before the panel opens, so that the label shows it. The word is also a text of the menu,
  // and a redraw that translated whatever it found in the table would change the player's name.
  ProfsAndPrefs::playerName = "Tienda";  // a player may be called like a button
  menu->ShowModalOptions();
  Step(2);
  auto* choice = world().FindObjectOfType<LanguageChoice>();
  ASSERT_NE(choice, nullptr);
  const char* title = "CanvasMenu/Panel/OptionsMenu/BlockingModal/Panel/Title";
  const char* name = "CanvasMenu/Panel/OptionsMenu/BlockingModal/Panel/NombreTMP";
  ASSERT_NE(Label(title), nullptr);
  EXPECT_EQ(Label(title)->text, "Opciones");
  EXPECT_EQ(choice->label->text, "Español");

  // The panel stays open through the switch, so the labels below must change in place within one
  // frame.
  choice->Switch();
  Step(1);
  EXPECT_EQ(Label(title)->text, "Options");
  EXPECT_EQ(choice->label->text, "English");
  EXPECT_EQ(Label(name)->text, "Tienda") << "a player's name is never translated";
  EXPECT_EQ(eng->store().GetString("language"), "en");
  menu->HideModalOptions();
  menu->ShowModalExit();  // a panel closed during the switch opens in the new language
  Step(2);
  EXPECT_EQ(Label("CanvasMenu/Panel/ExitAsk/BlockingModal/Panel/Title")->text, "Quit?");
  menu->HideModalExit();
  // The choice found earlier is used again after this, which relies on the panel being hidden and
  // shown rather than built anew.
  menu->ShowModalOptions();
  Step(1);

  // The second switch leads back to Spanish, which shows that the labels can be redrawn in both
  // directions and that the stored value follows each time.
  choice->Switch();
  Step(1);
  EXPECT_EQ(Label(title)->text, "Opciones");
  EXPECT_EQ(eng->store().GetString("language"), "es");
}

}  // namespace
