// Rich-text parsing, label layout and number formats of the device's culture.
#include <SDL_ttf.h>

#include "DisplayName.h"
#include "UiFixture.h"
#include "Unicode.h"
#include "platform/ui/Culture.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace uitest {
namespace {

using engine::Color;
using engine::TextRun;
using Kind = engine::TextRun::Kind;

// Compares parsed markup, formatted numbers and finished label layouts with expected values. The
// small builders make the runs that the parser table expects. The label cases build a canvas from
// JSON, fetch the Text component by its path, change its fields and read back the layout. Culture
// is static state shared by the whole process, so the number and language cases set or reset it
// before they read it.
TextRun R(Kind k, std::string text = {}) {
  TextRun r;
  r.kind = k;
  r.text = std::move(text);
  return r;
}
// The defaults stand for "no size tag": a fixed size such as 40 goes in size, while a percentage
// such as 50% leaves size at 0 and puts 0.5 in sizeScale.
TextRun Styled(std::string text, std::optional<Color> color, bool bold = false, float size = 0, float scale = 1) {
  TextRun r = R(Kind::Text, std::move(text));
  r.color = color;
  r.bold = bold;
  r.size = size;
  r.sizeScale = scale;
  return r;
}
// An empty asset means the tag gave an index without naming a sprite sheet.
TextRun SpriteRun(int index, std::string asset = {}) {
  TextRun r = R(Kind::Sprite);
  r.spriteIndex = index;
  r.spriteAsset = std::move(asset);
  return r;
}

// Tag names match in either case and styles nest. A tag with a bad value or an unknown name stays
// in the text, yet a known closing tag with nothing open disappears: "</b>x<b" gives "x<b", where
// the unfinished "<b" is kept.
TEST(RichTextTest, ParsesTheMarkupLabelsUse) {
  const Color red = Color::FromHex("#ff0000");
  struct Case {
    std::string markup;
    std::vector<TextRun> runs;
  };
  const Case cases[] = {
      {"plain", {R(Kind::Text, "plain")}},
      {"<color=#ff0000>rojo</color> y", {Styled("rojo", red), R(Kind::Text, " y")}},
      {"<COLOR=#FF000080>a</color>", {Styled("a", Color(1, 0, 0, 128 / 255.f))}},
      {"<b>Hola <color=red>ñ</color></b>", {Styled("Hola ", std::nullopt, true), Styled("ñ", Color(1, 0, 0), true)}},
      {"<size=40>big</size><size=50%>small</size>",
       {Styled("big", std::nullopt, false, 40), Styled("small", std::nullopt, false, 0, 0.5f)}},
      {"1.500 <sprite=1>", {R(Kind::Text, "1.500 "), SpriteRun(1)}},
      {"<sprite=\"ZupiEmoji\" index=1>", {SpriteRun(1, "ZupiEmoji")}},
      {"a\nb<br>c",
       {R(Kind::Text, "a"), R(Kind::LineBreak), R(Kind::Text, "b"), R(Kind::LineBreak), R(Kind::Text, "c")}},
      // Not markup: shown as written.
      {"a < b > c", {R(Kind::Text, "a < b > c")}},
      {"<color=#zz>x</color>", {R(Kind::Text, "<color=#zz>x")}},
      {"<blink>x", {R(Kind::Text, "<blink>x")}},
      {"</b>x<b", {R(Kind::Text, "x<b")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(engine::ParseRichText(c.markup), c.runs);
  }
  // With false as second argument nothing is parsed, and the whole string comes back as a single
  // text run.
  EXPECT_EQ(engine::ParseRichText("<b>x</b>", false), (std::vector<TextRun>{R(Kind::Text, "<b>x</b>")}));
  // Tags and sprites go, but the space before the sprite and the final line break stay.
  EXPECT_EQ(engine::StripRichText("<b>¿Qué</b> <sprite=1>tal?\n"), "¿Qué tal?\n");
}

TEST(CultureTest, FormatsNumbersInTheDeviceCulture) {
  struct Case {
    const char* locale;
    std::string thousands, fixed, grouped;
    bool spanish;
  };
  // The locale is accepted with or without an encoding suffix, and "C" formats like English.
  // 1234567.891 at two decimals rounds to .89.
  const Case cases[] = {
      {"es_ES.UTF-8", "1.500", "12,50", "1.234.567,89", true},
      {"es_MX", "1.500", "12,50", "1.234.567,89", true},
      {"en_US.UTF-8", "1,500", "12.50", "1,234,567.89", false},
      {"C", "1,500", "12.50", "1,234,567.89", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    engine::Culture::SetForTests(c.locale);
    EXPECT_EQ(engine::Culture::FormatThousands(1500), c.thousands);
    EXPECT_EQ(engine::Culture::FormatFixed(12.5, 2), c.fixed);
    EXPECT_EQ(engine::Culture::FormatNumber(1234567.891, 2), c.grouped);
    EXPECT_EQ(engine::Culture::IsSpanish(), c.spanish);
  }
  engine::Culture::SetForTests("es_ES");
  EXPECT_EQ(engine::Culture::FormatThousands(-1234567), "-1.234.567");
  EXPECT_EQ(engine::Culture::FormatThousands(999), "999");
  // FormatFixed puts in the decimal mark but no thousands separators, unlike FormatNumber.
  EXPECT_EQ(engine::Culture::FormatFixed(-100000000, 2), "-100000000,00");
  // A value that rounds to zero must lose its sign, so this is not "-0,00".
  EXPECT_EQ(engine::Culture::FormatFixed(-0.001, 2), "0,00");
  EXPECT_EQ(engine::Culture::systemLanguage(), engine::SystemLanguage::Spanish);
  engine::Culture::SetForTests("fr_FR");
  EXPECT_EQ(engine::Culture::systemLanguage(), engine::SystemLanguage::Other);
  // Without this the French locale would carry over to later tests in the same process.
  engine::Culture::Reset();
}

TEST(CultureTest, LanguageComesFromTheEnvironmentLcAllFirst) {
  // Clears a locale forced by an earlier test, which could otherwise hide the environment
  // variables set below.
  engine::Culture::Reset();
  setenv("LANG", "en_GB.UTF-8", 1);
  setenv("LC_ALL", "es_ES.UTF-8", 1);
  EXPECT_TRUE(engine::Culture::IsSpanish());
  EXPECT_EQ(engine::Culture::FormatThousands(1500), "1.500");
  // There is no Reset between the two halves: the answer must follow the environment as it is at
  // the call, so LANG's en_GB now decides.
  unsetenv("LC_ALL");
  EXPECT_FALSE(engine::Culture::IsSpanish());
  unsetenv("LANG");
}

// What players wrote is shown letter for letter: a name made of markup takes
// the room its characters take at the label's size, no more.
TEST_F(UiTest, PlainTextShowsMarkupAsWritten) {
  // Both labels share one rectangle and font size, so their measured widths and heights can be
  // compared directly.
  auto label = [](const char* name) {
    return Obj(name, Json::array({Rt(0, 0, 400, 60), Json{{"type", "Text"}, {"fontSize", 28}, {"wrap", false}}}));
  };
  Build(Json::array({CanvasWith(Json::array({label("Name"), label("Literal")}))}));
  auto* name = Get<engine::Text>("/Canvas/Name");
  auto* literal = Get<engine::Text>("/Canvas/Literal");
  for (const std::string markup : {"<size=999>XX</size>", "<sprite=0><b>Ana</b>", "<color=red>A</color><br>B"}) {
    SCOPED_TRACE(markup);
    // Leaves the label in rich-text mode first, so that SetPlainText itself has to keep the tags
    // from being parsed. The other label, with richText off, is the reference.
    name->SetText("");
    name->richText = true;
    name->SetPlainText(markup);
    literal->richText = false;
    literal->text = markup;
    const engine::Text::Layout& shown = name->LayoutAt(1);
    const engine::Text::Layout& written = literal->LayoutAt(1);
    int chars = 0;
    for (const engine::Text::Piece& p : shown.pieces) {
      EXPECT_FALSE(p.isSprite);
      EXPECT_EQ(p.px, 28);
      EXPECT_FALSE(p.hasColor);
      chars += p.charCount;
    }
    // Each written character must be counted: "<size=999>XX</size>" is 10 + 2 + 7 = 19, not 2.
    EXPECT_EQ(chars, engine::CharacterCount(markup));
    EXPECT_EQ(shown.lines.size(), 1u);
    EXPECT_FLOAT_EQ(shown.width, written.width);
    EXPECT_FLOAT_EQ(shown.height, written.height);
  }
  // The same text as markup would have drawn one huge pair of letters.
  name->SetText("<size=999>XX</size>");
  name->richText = true;
  EXPECT_GT(name->LayoutAt(1).height, 500);
}

TEST_F(UiTest, AnEllipsisCutsWhatIsTooWideEvenAtTheSmallestSize) {
  // One line only, 154 wide, with sizes from 28 down to 18: shrinking is tried before anything is
  // cut.
  Json label = Obj("Name", Json::array({Rt(0, 0, 154, 56), Json{{"type", "Text"},
                                                                {"fontSize", 28},
                                                                {"bold", true},
                                                                {"wrap", false},
                                                                {"autoSize", true},
                                                                {"fontSizeMax", 28},
                                                                {"fontSizeMin", 18},
                                                                {"ellipsis", true}}}));
  Build(Json::array({CanvasWith(Json::array({label}))}));
  auto* t = Get<engine::Text>("/Canvas/Name");
  t->SetPlainText("Ana");
  EXPECT_EQ(t->LayoutAt(1).pieces.back().utf8, "Ana") << "what fits is left whole";
  // 25 letters in 154 units leaves about 6 units each, too little for a W even at 18 px, so both
  // shrinking and the ellipsis are needed.
  t->SetPlainText(std::string(25, 'W'));
  const engine::Text::Layout& l = t->LayoutAt(1);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_LE(l.width, 154.5f);
  EXPECT_EQ(l.usedPx, 18) << "shrunk first";
  std::string shown;
  for (const auto& p : l.pieces) shown += p.utf8;
  // The ellipsis takes three bytes in UTF-8, so more than four bytes means at least two letters
  // are left before it.
  EXPECT_GT(shown.size(), 4u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
  EXPECT_EQ(shown.substr(0, shown.size() - 3), std::string(shown.size() - 3, 'W'));
}

// Every character a display name may hold is drawn by the label's face or by
// its fallback, for body and bold text alike.
TEST_F(UiTest, TheFontsDrawEveryCharacterANameMayHold) {
  std::vector<char32_t> allowed;
  // Walks the 1088 code points from 0x20 to 0x45F and keeps those the name rules accept. The
  // leading "a" means no name consists of the tested character alone.
  for (char32_t c = 0x20; c < 0x460; ++c) {
    std::string utf8 = zupi::backend::EncodeUtf8(std::u32string(1, c));
    if (zupi::backend::ReviewDisplayName("a" + utf8).refusal == zupi::backend::NameRefusal::None) allowed.push_back(c);
  }
  // Guards the loop below, which would pass without checking anything if the list were empty.
  EXPECT_GT(allowed.size(), 500u);
  for (bool bold : {false, true}) {
    TTF_Font* face = engine::Fonts::Get(bold, 28);
    TTF_Font* fallback = engine::Fonts::Get(bold, 28, 0, true);
    ASSERT_TRUE(face && fallback);
    for (char32_t c : allowed)
      EXPECT_TRUE(engine::Fonts::Provides(face, c) || engine::Fonts::Provides(fallback, c)) << std::hex << unsigned(c);
  }
  // A letter the rounded face lacks is drawn in the fallback, beside the rest.
  if (!engine::Fonts::HasFallback(true)) GTEST_SKIP() << "no rounded face installed";
  // Reached only when bold text has a fallback face; the coverage check above has run either way.
  Json label = Obj("Bold", Json::array({Rt(0, 0, 400, 60), Json{{"type", "Text"}, {"fontSize", 28}, {"bold", true}}}));
  Build(Json::array({CanvasWith(Json::array({label}))}));
  auto* t = Get<engine::Text>("/Canvas/Bold");
  t->SetPlainText("Ana\u0149o");  // the deprecated n with an apostrophe, which Comfortaa has not
  const engine::Text::Layout& l = t->LayoutAt(1);
  // A change of face splits the run, giving "Ana", the fallback letter and "o".
  ASSERT_EQ(l.pieces.size(), 3u);
  EXPECT_EQ(l.pieces[1].utf8, "\u0149");
  EXPECT_TRUE(l.pieces[1].fallback);
  EXPECT_FALSE(l.pieces[0].fallback || l.pieces[2].fallback);
  EXPECT_GT(l.pieces[1].w, 0);
}

TEST_F(UiTest, LabelWrapsAlignsAndPlacesTheCaret) {
  Json label =
      Obj("Label", Json::array({Rt(0, 0, 200, 200), Json{{"type", "Text"}, {"text", "Hola"}, {"fontSize", 30}}}));
  Build(Json::array({CanvasWith(Json::array({label}))}));
  auto* t = Get<engine::Text>("/Canvas/Label");
  EXPECT_EQ(t->lineCount(), 1);
  // The height and width of the single line "Hola" are the yardsticks for the checks that follow.
  float one = t->preferredHeight();
  EXPECT_GT(one, 30);
  float w = t->preferredWidth();
  EXPECT_GT(w, 40);
  EXPECT_LT(w, 100);
  t->text = "Hola Hola Hola Hola Hola Hola";  // about 3 x 75 wide: wraps in 200
  EXPECT_GE(t->lineCount(), 2);
  EXPECT_NEAR(t->preferredHeight(), t->lineCount() * one, 2);
  t->text = "Hola\n<sprite=1> 1.500";
  EXPECT_EQ(t->lineCount(), 2);
  // Upper-left: the caret before the first letter is at the left edge, top line.
  t->text = "Hola";
  float lh = 0;
  engine::Vector2 c0 = t->CaretLocalPosition(0, &lh);
  engine::Vector2 c4 = t->CaretLocalPosition(4);
  // Local coordinates start at the middle of the 200 x 200 rectangle, so its left edge is -100 and
  // its top 100. The caret's y is one line height below the top.
  EXPECT_NEAR(c0.x, -100, 0.01f);
  EXPECT_NEAR(c0.y, 100 - lh, 0.01f);
  EXPECT_NEAR(c4.x - c0.x, w, 1);
  // Centred: the line's middle is the rectangle's middle.
  t->alignment = 4;
  engine::Vector2 m0 = t->CaretLocalPosition(0), m4 = t->CaretLocalPosition(4);
  // The carets before and after the word must lie equally far from the middle, so their average is
  // 0.
  EXPECT_NEAR((m0.x + m4.x) / 2, 0, 1);
  // The end marker an input field adds takes no room.
  t->text = "Hola" + std::string("\xE2\x80\x8B");
  EXPECT_NEAR(t->preferredWidth(), w, 0.01f);
  // Laid out again only when something that moves letters changes.
  t->lineCount();
  int built = t->layoutsBuilt();
  t->lineCount();
  t->color = engine::Color(1, 0, 0);
  t->lineCount();
  EXPECT_EQ(t->layoutsBuilt(), built);
  // The text is assigned straight to the field, so the change has to be noticed at the next query,
  // which rebuilds once.
  t->text = "Adiós";
  t->lineCount();
  EXPECT_EQ(t->layoutsBuilt(), built + 1);
  // Auto size shrinks a long title into its box.
  t->text = "Un título muy largo de verdad";
  // Without wrapping, the title can fit the 200 wide box only by shrinking, although the maximum
  // allows 60.
  t->wrap = false;
  t->autoSize = true;
  t->fontSizeMax = 60;
  EXPECT_LT(t->resolvedFontSize(), 30);
  EXPECT_LE(t->LayoutAt(1).width, 200.5f);
}

}  // namespace
}  // namespace uitest
