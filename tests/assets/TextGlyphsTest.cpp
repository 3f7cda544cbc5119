// Every text the game can show has its glyphs in the font it is drawn in:
// bold labels in the rounded display face, the others in the body face. A
// character the font lacks comes out as an empty box on the player's screen,
// and an emoji or a sign neither face has can never be drawn at all.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Fonts.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "run/ControlsHint.h"
#include "run/RunJuice.h"
#include "support/OnlineFixture.h"

using namespace engine;

namespace {

std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// Characters that are layout, not glyphs: line breaks, tabs and the input
// field's end marker (never drawn).
bool DrawsAGlyph(char32_t cp) { return cp != U'\n' && cp != U'\r' && cp != U'\t' && cp != U'\u200B'; }

// The characters of `text` that the face lacks, as "U+XXXX 'c'" entries.
std::string Missing(const std::string& text, bool bold) {
  TTF_Font* font = Fonts::Get(bold, 32);
  if (!font) return "no font " + Fonts::Path(bold);
  std::string missing;
  std::set<char32_t> seen;
  const std::vector<char32_t> cps = CodePoints(text);
  for (size_t i = 0; i < cps.size(); ++i) {
    if (!DrawsAGlyph(cps[i]) || !seen.insert(cps[i]).second || TTF_GlyphIsProvided32(font, cps[i])) continue;
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cps[i]));
    missing += std::string(missing.empty() ? "" : ", ") + hex;
  }
  return missing;
}

// A label's text, run by run: a <b> run of a body label is drawn bold.
void ExpectDrawable(const std::string& where, const std::string& markup, bool bold, bool rich = true) {
  for (const TextRun& run : ParseRichText(markup, rich)) {
    if (run.kind != TextRun::Kind::Text) continue;
    const bool runBold = bold || run.bold;
    EXPECT_EQ(Missing(run.text, runBold), "") << where << ": \"" << run.text << "\" in " << Fonts::Path(runBold);
  }
}

void ExpectLabelsDrawable(const std::string& where, GameObject* root) {
  for (Text* t : root->GetComponentsInChildren<Text>(true))
    ExpectDrawable(where + " " + t->gameObject()->path(), t->text, t->bold, t->richText);
}

// Strings of the data files outside labels (a voice line's words, a
// tutorial pop-up, a two-language text, ...) reach labels of either face
// through the code, so both faces must have their glyphs.
void ExpectStringsDrawableInBothFaces(const std::string& where, const Json& j) {
  if (j.is_object()) {
    const bool label = j.value("type", "") == "Text";
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!(label && it.key() == "text")) ExpectStringsDrawableInBothFaces(where, it.value());
  } else if (j.is_array()) {
    for (const Json& v : j) ExpectStringsDrawableInBothFaces(where, v);
  } else if (j.is_string()) {
    const std::string s = StripRichText(j.get<std::string>());
    for (bool bold : {false, true})
      EXPECT_EQ(Missing(s, bold), "") << where << ": \"" << s << "\" in " << Fonts::Path(bold);
  }
}

class TextGlyphsTest : public testsupport::OnlineTest {};

TEST_F(TextGlyphsTest, EveryLabelOfEveryTemplateAndSceneHasItsGlyphs) {
  int templates = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Assets::Path("templates"))) {
    if (entry.path().extension() != ".json") continue;
    GameObject* t = Assets::Template(entry.path().stem().string());
    ASSERT_NE(t, nullptr) << entry.path();
    ExpectLabelsDrawable("template " + entry.path().stem().string(), t);
    ++templates;
  }
  EXPECT_GT(templates, 0);
  // As shown: after the first frames, with what the scenes' code wrote into
  // their labels at start (logged in, as a player who comes from the menu).
  ASSERT_TRUE(LoginAs("glyphs-test-device"));
  for (const std::string& name : SceneManager::SceneNames()) {
    ASSERT_TRUE(eng->LoadSceneNow(name)) << name;
    Step(2);
    Drain();
    for (GameObject* root : world().roots()) ExpectLabelsDrawable("scene " + name, root);
  }
}

TEST_F(TextGlyphsTest, EveryOtherStringOfTheDataHasItsGlyphsInBothFaces) {
  for (const char* folder : {"scenes", "templates", "data", "data/backend"}) {
    for (const auto& entry : std::filesystem::directory_iterator(Assets::Path(folder))) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      ExpectStringsDrawableInBothFaces(entry.path().filename().string(), Json::parse(in));
    }
  }
}

// The texts the code writes into labels, each with the face of its label.
TEST_F(TextGlyphsTest, TheTextsTheCodeShowsHaveTheirGlyphs) {
  struct Shown {
    std::string text;
    bool bold;
  };
  const Shown shown[] = {
      {zupi::ControlsHint::HintText(true), false},
      {zupi::ControlsHint::HintText(false), false},
      {zupi::RunJuice::BannerText(100), true},
  };
  for (const Shown& s : shown) ExpectDrawable("code", s.text, s.bold);
}

}  // namespace
