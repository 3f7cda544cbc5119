// Text: a rich-text label (also what the game calls its text-mesh labels).
// It lays out the markup of RichText.h inside its rectangle: word wrap,
// alignment (0 upper-left ... 4 middle-centre ... 8 lower-right), line
// spacing, optional auto size between fontSizeMin and fontSizeMax, inline
// sprites from a sprite asset (UiSprites; "ZupiEmoji" unless spriteAsset says
// otherwise), an outline and a drop shadow for titles.
//
// Sizes are reference pixels; text is rendered at the pixel size it is shown
// at, so it stays crisp on any screen. The character U+200B (the end marker
// an input field appends) is never drawn. A character the label's font lacks
// is drawn in the fallback face (Fonts::FallbackPath).
//
// Text that players or the service wrote (names above all) is never markup:
// it is set with SetPlainText, which shows every character as written. With
// `ellipsis` a label stays on one line and, when even its smallest size is
// too wide for its rectangle, ends in "…" where it is cut.
//
// Lifecycle: the layout and the rendered line pieces are cached; they are
// rebuilt only when the text, a layout field, the rectangle or the screen
// scale changes (colour changes only re-tint). Writing `text` directly is
// fine: the change is noticed at the next layout or draw.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

struct SDL_Texture;

namespace engine {

class Text : public Graphic {
  ZUPI_COMPONENT(Text)
 public:
  static void Fields(FieldList& f);
  ~Text() override;

  void SetText(const std::string& t) { text = t; }
  // Another player's name or any text from the service: no markup is read.
  void SetPlainText(const std::string& t) {
    text = t;
    richText = false;
  }
  // Size the text needs: unwrapped width, and height at the current width.
  float preferredWidth();
  float preferredHeight();
  int lineCount();
  // The font size actually used (differs from fontSize with autoSize).
  float resolvedFontSize();
  // Where the caret before a character sits, in local space (bottom of the line).
  Vector2 CaretLocalPosition(int characterIndex, float* lineHeight = nullptr);
  // The input field shows its caret through the label it types into.
  void ShowCaret(int characterIndex, Color c) {
    caretIndex_ = characterIndex;
    caretColor_ = c;
  }
  void HideCaret() { caretIndex_ = -1; }

  void DrawGraphic(UiDrawContext& ctx) override;
  void OnDestroy() override { ReleaseTextures(); }

  std::string text;
  float fontSize = 32;
  bool bold = false;
  int alignment = 0;
  bool richText = true;
  bool wrap = true;
  float lineSpacing = 1;
  bool autoSize = false;
  bool ellipsis = false;
  float fontSizeMin = 12;
  float fontSizeMax = 72;
  Color outlineColor{0.18f, 0.16f, 0.36f, 1};
  float outlineWidth = 0;
  Color shadowColor{0, 0, 0, 0};
  Vector2 shadowOffset{0, -3};
  std::string spriteAsset;

  // ---- the laid-out text (pixels at the drawn scale, from the top-left) -------
  struct Piece {
    bool isSprite = false;
    std::string utf8;
    Sprite* sprite = nullptr;
    bool bold = false;
    bool fallback = false;  // drawn in the fallback face
    int px = 0;
    bool hasColor = false;
    Color color;
    float x = 0, y = 0, w = 0, h = 0;
    int firstChar = 0, charCount = 0;
    SDL_Texture* texture = nullptr;
    SDL_Texture* outline = nullptr;
  };
  struct Line {
    float y = 0, height = 0, width = 0;
    size_t first = 0, count = 0;
  };
  struct Layout {
    std::vector<Piece> pieces;
    std::vector<Line> lines;
    float width = 0, height = 0;
    float pixelScale = 1;
    int usedPx = 0;
  };
  // Lays out (if needed) at the given pixel scale and returns the layout.
  const Layout& LayoutAt(float pixelScale);
  // How many times the text was laid out (tools and tests of the cache).
  int layoutsBuilt() const { return layoutsBuilt_; }

 private:
  // What a layout was built from: the texts, compared where they are (a long
  // label drawn every frame then copies nothing), and the rest by value.
  struct Shape {
    float fontSize, lineSpacing, fontSizeMin, fontSizeMax, outlineWidth, w, h, scale;
    bool bold, richText, wrap, autoSize, ellipsis;
    int alignment;
    bool operator==(const Shape&) const = default;
  };
  struct Key {
    std::string text;
    std::string spriteAsset;
    Shape shape;
  };
  Shape CurrentShape(float pixelScale) const;
  Layout Build(const std::string& source, float pixelScale, int px, float maxWidth) const;
  Layout BuildFitted(float pixelScale, float maxWidth, float maxHeight);
  Layout Shortened(float pixelScale, int px, float maxWidth) const;
  void ReleaseTextures();
  void MakeTextures(Renderer& r);
  float ScreenScale() const;

  Layout layout_;
  Key key_{};
  bool laidOut_ = false;
  bool texturesMade_ = false;
  int caretIndex_ = -1;
  int layoutsBuilt_ = 0;
  Color caretColor_;
};

// The text without its last character (a code point, not a byte): what is
// left when the input field's end marker is cut off.
std::string DropLastCharacter(const std::string& utf8);
// Number of code points in a UTF-8 string.
int CharacterCount(const std::string& utf8);

}  // namespace engine
