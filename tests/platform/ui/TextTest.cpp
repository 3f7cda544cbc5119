// Rich-text parsing, label layout and number formats of the device's culture.
#include "UiFixture.h"
#include "platform/ui/Culture.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace uitest {
namespace {

using engine::Color;
using engine::TextRun;
using Kind = engine::TextRun::Kind;

TextRun R(Kind k, std::string text = {}) {
  TextRun r;
  r.kind = k;
  r.text = std::move(text);
  return r;
}
TextRun Styled(std::string text, std::optional<Color> color, bool bold = false, float size = 0, float scale = 1) {
  TextRun r = R(Kind::Text, std::move(text));
  r.color = color;
  r.bold = bold;
  r.size = size;
  r.sizeScale = scale;
  return r;
}
TextRun SpriteRun(int index, std::string asset = {}) {
  TextRun r = R(Kind::Sprite);
  r.spriteIndex = index;
  r.spriteAsset = std::move(asset);
  return r;
}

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
  EXPECT_EQ(engine::ParseRichText("<b>x</b>", false), (std::vector<TextRun>{R(Kind::Text, "<b>x</b>")}));
  EXPECT_EQ(engine::StripRichText("<b>¿Qué</b> <sprite=1>tal?\n"), "¿Qué tal?\n");
}

TEST(CultureTest, FormatsNumbersInTheDeviceCulture) {
  struct Case {
    const char* locale;
    std::string thousands, fixed, grouped;
    bool spanish;
  };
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
  EXPECT_EQ(engine::Culture::FormatFixed(-100000000, 2), "-100000000,00");
  EXPECT_EQ(engine::Culture::FormatFixed(-0.001, 2), "0,00");
  EXPECT_EQ(engine::Culture::systemLanguage(), engine::SystemLanguage::Spanish);
  engine::Culture::SetForTests("fr_FR");
  EXPECT_EQ(engine::Culture::systemLanguage(), engine::SystemLanguage::Other);
  engine::Culture::Reset();
}

TEST(CultureTest, LanguageComesFromTheEnvironmentLcAllFirst) {
  engine::Culture::Reset();
  setenv("LANG", "en_GB.UTF-8", 1);
  setenv("LC_ALL", "es_ES.UTF-8", 1);
  EXPECT_TRUE(engine::Culture::IsSpanish());
  EXPECT_EQ(engine::Culture::FormatThousands(1500), "1.500");
  unsetenv("LC_ALL");
  EXPECT_FALSE(engine::Culture::IsSpanish());
  unsetenv("LANG");
}

TEST_F(UiTest, LabelWrapsAlignsAndPlacesTheCaret) {
  Json label =
      Obj("Label", Json::array({Rt(0, 0, 200, 200), Json{{"type", "Text"}, {"text", "Hola"}, {"fontSize", 30}}}));
  Build(Json::array({CanvasWith(Json::array({label}))}));
  auto* t = Get<engine::Text>("/Canvas/Label");
  EXPECT_EQ(t->lineCount(), 1);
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
  EXPECT_NEAR(c0.x, -100, 0.01f);
  EXPECT_NEAR(c0.y, 100 - lh, 0.01f);
  EXPECT_NEAR(c4.x - c0.x, w, 1);
  // Centred: the line's middle is the rectangle's middle.
  t->alignment = 4;
  engine::Vector2 m0 = t->CaretLocalPosition(0), m4 = t->CaretLocalPosition(4);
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
  t->text = "Adiós";
  t->lineCount();
  EXPECT_EQ(t->layoutsBuilt(), built + 1);
  // Auto size shrinks a long title into its box.
  t->text = "Un título muy largo de verdad";
  t->wrap = false;
  t->autoSize = true;
  t->fontSizeMax = 60;
  EXPECT_LT(t->resolvedFontSize(), 30);
  EXPECT_LE(t->LayoutAt(1).width, 200.5f);
}

}  // namespace
}  // namespace uitest
