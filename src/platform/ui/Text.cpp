/*
 * Lays out rich text and draws it from cached textures. Build() cuts the text into tokens, fills
 * lines with them and merges neighbours of one style into pieces; BuildFitted() picks the font
 * size and ellipsis by calling it with trial values. LayoutAt() keeps the last result until the
 * text, style, box or scale changes, and drops the old textures with the old layout. DrawGraphic()
 * makes textures when they are missing and otherwise just draws them. Layout lengths are screen
 * pixels with y growing down from the top of the text, while the public measures are divided by
 * the screen scale.
 */
#include "platform/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/FieldTraits.h"
#include "platform/Time.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiSprites.h"

namespace engine {

ZUPI_REGISTER(Text)

void Text::Fields(FieldList& f) {
  Graphic::Fields(f);
  f("text", &Text::text)("fontSize", &Text::fontSize)("bold", &Text::bold)("alignment", &Text::alignment)(
      "richText", &Text::richText)("wrap", &Text::wrap)("lineSpacing", &Text::lineSpacing)("autoSize", &Text::autoSize)(
      "ellipsis", &Text::ellipsis)("fontSizeMin", &Text::fontSizeMin)("fontSizeMax", &Text::fontSizeMax)(
      "outlineColor", &Text::outlineColor)("outlineWidth", &Text::outlineWidth)("shadowColor", &Text::shadowColor)(
      "shadowOffset", &Text::shadowOffset)("spriteAsset", &Text::spriteAsset);
}

// ---- UTF-8 helpers ----------------------------------------------------------------

namespace {

const std::string kEndMarker = "\xE2\x80\x8B";  // U+200B, zero width space

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string WithoutMarkers(std::string s) {
  // The search resumes at the erased position, so adjacent markers are removed too.
  for (size_t at = s.find(kEndMarker); at != std::string::npos; at = s.find(kEndMarker, at))
    s.erase(at, kEndMarker.size());
  return s;
}

// The code point at byte `i`, and `i` moved past it (valid UTF-8).
char32_t NextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the number of continuation bytes, each adding six bits. E2 80 A6 has n = 2
  // and builds 0x2, 0x80, then 0x2026, moving i by 3. The loop also stops at the end of the
  // string.
  size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
  char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
  size_t k = 1;
  for (; k <= n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += k;
  return cp;
}

// Byte length of the first n code points.
size_t PrefixBytes(const std::string& s, int n) {
  size_t i = 0;
  // An n past the end yields the whole length, and zero or less yields 0.
  for (int k = 0; k < n && i < s.size(); ++k) {
    ++i;
    while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
  }
  return i;
}

}  // namespace

int CharacterCount(const std::string& utf8) {
  int n = 0;
  // Counts the bytes that start a code point; a combining mark therefore counts as a character of
  // its own.
  for (char c : utf8) n += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
  return n;
}

std::string DropLastCharacter(const std::string& utf8) {
  // Needed before size() - 1, which would wrap round on an empty string.
  if (utf8.empty()) return utf8;
  size_t i = utf8.size() - 1;
  while (i > 0 && IsContinuation(static_cast<unsigned char>(utf8[i]))) --i;
  return utf8.substr(0, i);
}

// ---- layout -----------------------------------------------------------------------

Text::~Text() { ReleaseTextures(); }

namespace {

// The smallest unit the line filler moves. A word that changes between face and fallback becomes
// several tokens, so a line may also break there. chars counts source characters for the caret; h
// is filled in for sprites alone, as text heights come from font metrics later.
struct Token {
  enum class Kind { Word, Space, Break, Sprite } kind = Kind::Word;
  std::string s;
  Sprite* sprite = nullptr;
  bool bold = false;
  bool fallback = false;
  int px = 0;
  bool hasColor = false;
  Color color;
  float w = 0, h = 0;
  int chars = 0;
};

// Decides whether a token may join the piece before it: one piece becomes one texture, drawn with
// one font and one colour. The colour is compared just when it is set. The caller checks that the
// token itself is not a sprite.
bool SameStyle(const Token& a, const Text::Piece& p) {
  return !p.isSprite && a.bold == p.bold && a.fallback == p.fallback && a.px == p.px && a.hasColor == p.hasColor &&
         (!a.hasColor || a.color == p.color);
}

// A word cut where it passes from characters the face draws to characters
// only the fallback draws and back (a combining mark stays with its letter).
std::vector<std::pair<std::string, bool>> FaceRuns(const std::string& word, bool bold, int px) {
  std::vector<std::pair<std::string, bool>> runs;
  TTF_Font* face = Fonts::HasFallback(bold) ? Fonts::Get(bold, px) : nullptr;
  if (!face) return {{word, false}};
  // If the face draws a and b but not ж, "abж" becomes "ab" with false and "ж" with true.
  for (size_t i = 0; i < word.size();) {
    size_t at = i;
    char32_t cp = NextCodePoint(word, i);
    bool mark = cp >= 0x300 && cp <= 0x36F;
    bool fallback = mark && !runs.empty() ? runs.back().second : !Fonts::Provides(face, cp);
    if (runs.empty() || runs.back().second != fallback) runs.push_back({std::string(), fallback});
    runs.back().first.append(word, at, i - at);
  }
  return runs;
}

struct Metrics {
  float ascent = 0, descent = 0, skip = 0;
};

Metrics MetricsOf(bool bold, int px, bool fallback = false) {
  TTF_Font* f = Fonts::Get(bold, px, 0, fallback);
  // Without a font, layout goes on with estimates: 20 px gives ascent 16, descent 4 and skip 24.
  if (!f) return {px * 0.8f, px * 0.2f, px * 1.2f};
  // SDL_ttf reports the descent as a negative number; here it is kept as a positive distance below
  // the baseline.
  return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(-TTF_FontDescent(f)),
          static_cast<float>(TTF_FontLineSkip(f))};
}

}  // namespace

// Works in two passes, tokens first and lines after, and changes no member, so the fitting code
// can call it repeatedly with trial sizes and texts. maxWidth is in screen pixels; infinity leaves
// line breaks as the sole reason for a new line.
Text::Layout Text::Build(const std::string& source, float pixelScale, int px, float maxWidth) const {
  std::vector<Token> tokens;
  for (const TextRun& run : ParseRichText(WithoutMarkers(source), richText)) {
    Token base;
    base.bold = bold || run.bold;
    // A run's own size is in reference pixels and still needs pixelScale, whereas px is already
    // scaled. Size 20 at scale 1.5 gives 30; a run without a size, at px 24 and sizeScale 0.5,
    // gives 12. An explicit size therefore does not shrink with autoSize.
    base.px = std::max(
        1, static_cast<int>(std::lround(run.size > 0 ? run.size * pixelScale * run.sizeScale : px * run.sizeScale)));
    base.hasColor = run.color.has_value();
    if (run.color) base.color = *run.color;
    if (run.kind == TextRun::Kind::LineBreak) {
      base.kind = Token::Kind::Break;
      base.chars = 1;
      tokens.push_back(base);
      continue;
    }
    if (run.kind == TextRun::Kind::Sprite) {
      base.kind = Token::Kind::Sprite;
      base.sprite = UiSprites::AssetSprite(run.spriteAsset.empty() ? spriteAsset : run.spriteAsset, run.spriteIndex);
      Metrics m = MetricsOf(base.bold, base.px);
      // The sprite takes its height from the surrounding font and its width from its own
      // proportions: ascent 16 and descent 4 give 19, so a 64 by 32 sprite is 38 wide. An
      // unresolved sprite reserves a square.
      base.h = (m.ascent + m.descent) * 0.95f;
      Rect src = base.sprite ? base.sprite->textureRect() : Rect{0, 0, 1, 1};
      base.w = src.height > 0 ? base.h * src.width / src.height : base.h;
      base.chars = 1;
      tokens.push_back(base);
      continue;
    }
    const std::string& s = run.text;
    size_t i = 0;
    while (i < s.size()) {
      // Text is cut into alternating stretches of blanks and non-blanks, since lines may wrap
      // between them.
      bool space = s[i] == ' ' || s[i] == '\t';
      size_t j = i;
      while (j < s.size() && (s[j] == ' ' || s[j] == '\t') == space) ++j;
      for (auto& [piece, fallback] : FaceRuns(s.substr(i, j - i), base.bold, base.px)) {
        Token t = base;
        t.kind = space ? Token::Kind::Space : Token::Kind::Word;
        t.s = piece;
        t.fallback = fallback;
        t.chars = CharacterCount(t.s);
        int w, h;
        Fonts::Measure(Fonts::Get(t.bold, t.px, 0, t.fallback), t.s, w, h);
        t.w = static_cast<float>(w);
        tokens.push_back(t);
      }
      i = j;
    }
  }

  Layout out;
  out.pixelScale = pixelScale;
  out.usedPx = px;
  Metrics baseM = MetricsOf(bold, px);
  float y = 0;
  // Counts source characters up to the current line, including spaces that are not drawn and line
  // breaks. Pieces get firstChar from it, and CaretLocalPosition relies on those indices.
  int charCursor = 0;
  size_t t = 0;
  bool wrapped = false;
  // Empty text goes round once as well and yields one line.
  while (true) {
    // A wrapped line does not start with the space it wrapped at.
    while (wrapped && t < tokens.size() && tokens[t].kind == Token::Kind::Space) charCursor += tokens[t++].chars;
    // One line: take tokens while they fit.
    Line line;
    line.first = out.pieces.size();
    float x = 0;
    Metrics lm{0, 0, 0};
    size_t lineStart = t;
    bool broke = false;
    // Pointers into tokens are fine here because the vector no longer grows.
    std::vector<Token*> onLine;
    while (t < tokens.size()) {
      Token& tk = tokens[t];
      if (tk.kind == Token::Kind::Break) {
        ++t;
        broke = true;
        break;
      }
      // The first token is accepted however wide it is, otherwise the loop would stay on it for
      // ever. Spaces may hang over the edge. With maxWidth 100 and x = 60, a word of 40 fits and
      // one of 41 starts a new line.
      bool fits = x + tk.w <= maxWidth + 0.5f || tk.kind == Token::Kind::Space || t == lineStart;
      if (!fits) break;
      onLine.push_back(&tk);
      x += tk.w;
      ++t;
    }
    // Trailing spaces take no room at a wrap.
    wrapped = !broke && t < tokens.size();
    while (!onLine.empty() && onLine.back()->kind == Token::Kind::Space && wrapped) onLine.pop_back();
    float px0 = 0;
    int lineChars = 0;
    // Counted from the tokens, not from onLine, so dropped trailing spaces and the break are
    // included. When "ab cd" wraps after the space, this line counts 3 and "cd" starts at
    // character 3.
    for (size_t k = lineStart; k < t; ++k) lineChars += tokens[k].chars;
    int c = charCursor;
    for (Token* tk : onLine) {
      Metrics m = MetricsOf(tk->bold, tk->px, tk->fallback);
      lm.ascent = std::max(lm.ascent, m.ascent);
      lm.descent = std::max(lm.descent, m.descent);
      lm.skip = std::max(lm.skip, m.skip);
      // Words and spaces of one style join, so a line in a single style needs one texture.
      // Comparing with line.first keeps a piece from growing across lines.
      bool merge =
          tk->kind != Token::Kind::Sprite && out.pieces.size() > line.first && SameStyle(*tk, out.pieces.back());
      if (merge) {
        Piece& p = out.pieces.back();
        p.utf8 += tk->s;
        p.charCount += tk->chars;
      } else {
        Piece p;
        p.isSprite = tk->kind == Token::Kind::Sprite;
        p.utf8 = tk->s;
        p.sprite = tk->sprite;
        p.bold = tk->bold;
        p.fallback = tk->fallback;
        p.px = tk->px;
        p.hasColor = tk->hasColor;
        p.color = tk->color;
        // Provisional: the pass below sets x again once merging is finished.
        p.x = px0;
        p.w = tk->w;
        p.h = tk->h;
        p.firstChar = c;
        p.charCount = tk->chars;
        out.pieces.push_back(p);
      }
      c += tk->chars;
      px0 += tk->w;
    }
    // A line without tokens takes the plain font's metrics, so a blank line keeps its height.
    if (lm.skip == 0) lm = baseM;
    // Merged pieces are measured again as a whole (kerning across tokens).
    float lx = 0;
    for (size_t k = line.first; k < out.pieces.size(); ++k) {
      Piece& p = out.pieces[k];
      p.x = lx;
      if (!p.isSprite) {
        int w, h;
        Fonts::Measure(Fonts::Get(p.bold, p.px, 0, p.fallback), p.utf8, w, h);
        p.w = static_cast<float>(w);
        Metrics m = MetricsOf(p.bold, p.px, p.fallback);
        p.h = m.ascent + m.descent;
        // Lowers smaller text so that baselines meet: in a line with ascent 30, a piece with
        // ascent 20 starts 10 lower.
        p.y = y + lm.ascent - m.ascent;
      } else {
        // Places 85% of the sprite above the baseline and the rest below it.
        p.y = y + lm.ascent - p.h * 0.85f;
      }
      lx += p.w;
    }
    line.count = out.pieces.size() - line.first;
    line.y = y;
    line.width = lx;
    // The first line has to hold its glyphs in full, so it takes the larger of ascent plus descent
    // and the line skip; later lines use the skip.
    line.height = (out.lines.empty() ? lm.ascent + lm.descent : lm.skip) * lineSpacing;
    if (out.lines.empty()) line.height = std::max(line.height, lm.skip * lineSpacing);
    out.lines.push_back(line);
    out.width = std::max(out.width, lx);
    y += line.height;
    charCursor += lineChars;
    if (t >= tokens.size() && !broke) break;
    if (t >= tokens.size() && broke) {
      // A final line break opens an empty last line.
      Line empty;
      empty.first = out.pieces.size();
      empty.y = y;
      empty.height = baseM.skip * lineSpacing;
      out.lines.push_back(empty);
      y += empty.height;
      break;
    }
  }
  out.height = y;
  return out;
}

// Gathers what decides the layout besides the text and sprite asset; a new field that affects
// Build() must be added here or changes to it will go unnoticed. Rounding keeps tiny movements
// from forcing a rebuild: width 100.1 counts as 100. Outline and shadow colours are absent because
// they are applied while drawing.
Text::Shape Text::CurrentShape(float pixelScale) const {
  const RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  return {fontSize,
          lineSpacing,
          fontSizeMin,
          fontSizeMax,
          outlineWidth,
          std::round(r.width * 4) / 4,
          std::round(r.height * 4) / 4,
          std::round(pixelScale * 100) / 100,
          bold,
          richText,
          wrap,
          autoSize,
          ellipsis,
          alignment};
}

const Text::Layout& Text::LayoutAt(float pixelScale) {
  const Shape shape = CurrentShape(pixelScale);
  if (laidOut_ && key_.shape == shape && key_.text == text && key_.spriteAsset == spriteAsset) return layout_;
  // Must come before layout_ is replaced: the pieces hold the sole pointers to their textures,
  // which would otherwise leak.
  ReleaseTextures();
  key_ = {text, spriteAsset, shape};
  laidOut_ = true;
  ++layoutsBuilt_;
  layout_ = BuildFitted(pixelScale, shape.w * pixelScale, shape.h * pixelScale);
  return layout_;
}

Text::Layout Text::BuildFitted(float pixelScale, float boxWidth, float boxHeight) {
  // The ellipsis implies a single unwrapped line, whatever wrap says.
  const bool oneLine = ellipsis || !wrap;
  float maxW = oneLine ? std::numeric_limits<float>::infinity() : boxWidth;
  Layout l;
  int px = static_cast<int>(std::lround(fontSize * pixelScale));
  if (autoSize) {
    // The largest size that fits, searched from the top in whole reference pixels.
    for (float s = fontSizeMax; s >= fontSizeMin; s -= 1) {
      px = static_cast<int>(std::lround(s * pixelScale));
      l = Build(text, pixelScale, px, maxW);
      if (l.height <= boxHeight + 0.5f && l.width <= boxWidth + 0.5f) return l;
    }
  } else {
    l = Build(text, pixelScale, px, maxW);
  }
  if (!ellipsis || l.width <= boxWidth + 0.5f) return l;
  return Shortened(pixelScale, px, boxWidth);
}

// The longest start of the text (whole characters) that fits with "…" after it.
Text::Layout Text::Shortened(float pixelScale, int px, float boxWidth) const {
  static const std::string kEllipsis = "\xE2\x80\xA6";
  // Tags are removed before cutting, so a cut cannot land inside one.
  const std::string shown = WithoutMarkers(richText ? StripRichText(text) : text);
  float unbounded = std::numeric_limits<float>::infinity();
  auto cut = [&](int n) {
    // Spaces before the cut are dropped: "Hello world" cut after 6 characters reads "Hello…".
    std::string s = shown.substr(0, PrefixBytes(shown, n));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s + kEllipsis;
  };
  int lo = 0, hi = CharacterCount(shown);
  while (lo < hi) {
    // Rounded up so the search ends: with lo 3 and hi 4, rounding down would try 3 again for ever.
    // Zero characters are not measured, so in a very narrow box the ellipsis stands alone.
    int mid = (lo + hi + 1) / 2;
    if (Build(cut(mid), pixelScale, px, unbounded).width <= boxWidth + 0.5f)
      lo = mid;
    else
      hi = mid - 1;
  }
  return Build(cut(lo), pixelScale, px, unbounded);
}

// Screen pixels per reference pixel, measured along one edge of the rectangle, so rotation does
// not matter: a width of 200 covering 300 pixels gives 1.5. A collapsed rectangle falls back to
// the transform's scale and then to 1, so callers can divide by the result.
float Text::ScreenScale() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return 1;
  auto c = rt->GetScreenCorners();
  Rect r = rt->rect();
  float w = Vector2::Distance(c[0], c[3]);
  if (r.width > 0.01f && w > 0.01f) return w / r.width;
  float s = rt->transform().lossyScale().x;
  return s > 0.01f ? s : 1.f;
}

float Text::preferredWidth() {
  float ps = ScreenScale();
  // Built outside the cache, because an unwrapped layout at fontSize can differ from the one on
  // screen and would evict it.
  Layout l = Build(text, ps, static_cast<int>(std::lround(fontSize * ps)), std::numeric_limits<float>::infinity());
  return l.width / ps;
}

float Text::preferredHeight() {
  float ps = ScreenScale();
  // Unlike the width, this follows the layout shown, with its wrapping and fitted size.
  return LayoutAt(ps).height / ps;
}

int Text::lineCount() { return static_cast<int>(LayoutAt(ScreenScale()).lines.size()); }

float Text::resolvedFontSize() {
  float ps = ScreenScale();
  // The pixel size was rounded, so the result can differ from fontSize: 15 at scale 1.5 is laid
  // out at 23 and reads back as about 15.33.
  return LayoutAt(ps).usedPx / ps;
}

namespace {
// The alignment is a 3 by 3 grid counted by rows from the top left: 5 has column 2 and row 1,
// giving 1 (right) and 0.5 (middle). The integer division in AlignY is intended.
float AlignX(int alignment) { return (alignment % 3) * 0.5f; }
float AlignY(int alignment) { return (alignment / 3) * 0.5f; }
}  // namespace

Vector2 Text::CaretLocalPosition(int characterIndex, float* lineHeight) {
  float ps = ScreenScale();
  const Layout& l = LayoutAt(ps);
  Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
  float offY = (r.height * ps - l.height) * AlignY(alignment);
  const Line* line = l.lines.empty() ? nullptr : &l.lines.back();
  float x = 0;
  for (const Line& ln : l.lines) {
    if (ln.count == 0) continue;
    const Piece& first = l.pieces[ln.first];
    const Piece& last = l.pieces[ln.first + ln.count - 1];
    // The index lies in spaces dropped at a wrap, so the caret stays at the end of the line
    // before, remembered in line and x.
    if (characterIndex < first.firstChar) break;
    line = &ln;
    x = ln.width;
    if (characterIndex > last.firstChar + last.charCount) continue;
    for (size_t k = ln.first; k < ln.first + ln.count; ++k) {
      const Piece& p = l.pieces[k];
      // An index on the border of two pieces belongs to the end of the earlier one.
      if (characterIndex > p.firstChar + p.charCount) continue;
      int w = 0, h = 0;
      if (p.isSprite)
        w = characterIndex > p.firstChar ? static_cast<int>(p.w) : 0;
      else
        Fonts::Measure(Fonts::Get(p.bold, p.px, 0, p.fallback),
                       p.utf8.substr(0, PrefixBytes(p.utf8, characterIndex - p.firstChar)), w, h);
      x = p.x + static_cast<float>(w);
      break;
    }
    break;
  }
  float lineW = line ? line->width : 0;
  float lh = line ? line->height : MetricsOf(bold, static_cast<int>(fontSize * ps)).skip;
  float top = line ? line->y : 0;
  if (lineHeight) *lineHeight = lh / ps;
  float offX = (r.width * ps - lineW) * AlignX(alignment);
  // Returns the caret's lower left corner in the rectangle's own units, turning the layout's
  // downward y into the upward y of the rectangle.
  return {r.x + (offX + x) / ps, r.yMax() - (offY + top + lh) / ps};
}

// ---- drawing ----------------------------------------------------------------------

void Text::ReleaseTextures() {
  for (Piece& p : layout_.pieces) {
    if (p.texture) SDL_DestroyTexture(p.texture);
    if (p.outline) SDL_DestroyTexture(p.outline);
    // Clearing the pointers makes a second call harmless, which matters as both LayoutAt and the
    // destructor call this.
    p.texture = p.outline = nullptr;
  }
  texturesMade_ = false;
}

namespace {
SDL_Texture* RenderPiece(SDL_Renderer* sdl, TTF_Font* font, const std::string& utf8) {
  if (!sdl || !font || utf8.empty()) return nullptr;
  // Rendered in white so that the colour can be applied as a tint at draw time; a colour change
  // then needs no new texture. The surface is freed here, while the texture passes to the caller.
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}
}  // namespace

void Text::MakeTextures(Renderer& r) {
  int outlinePx = static_cast<int>(std::lround(outlineWidth * layout_.pixelScale));
  for (Piece& p : layout_.pieces) {
    if (p.isSprite) continue;
    p.texture = RenderPiece(r.sdl(), Fonts::Get(p.bold, p.px, 0, p.fallback), p.utf8);
    if (outlinePx > 0) p.outline = RenderPiece(r.sdl(), Fonts::Get(p.bold, p.px, outlinePx, p.fallback), p.utf8);
  }
  // Set even if a piece failed to render, so failures are not retried each frame; DrawGraphic
  // skips pieces without a texture.
  texturesMade_ = true;
}

void Text::DrawGraphic(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || !ctx.renderer || !ctx.state) return;
  // Laying a text out (fitting its size) costs as much as rendering it: a
  // text still to make waits for a frame with time for both.
  if (!texturesMade_ && !ctx.renderer->MayMakePicture()) return;
  float ps = ScreenScale();
  LayoutAt(ps);
  // LayoutAt may just have dropped the textures because something changed, so the flag and the
  // frame's allowance are checked again.
  if (!texturesMade_) {
    if (!ctx.renderer->MayMakePicture()) return;
    MakeTextures(*ctx.renderer);
  }
  Color base = DrawColor(ctx);
  float alpha = ctx.state->alpha * stateTint.a;
  UiQuad q = QuadOf(*rt, *ctx.state);
  Rect box = q.rect;
  float offY = (box.height - layout_.height) * AlignY(alignment);
  int outlinePx = static_cast<int>(std::lround(outlineWidth * ps));
  Vector2 shadow = shadowOffset * ps;
  for (const Line& ln : layout_.lines) {
    float offX = (box.width - ln.width) * AlignX(alignment);
    for (size_t k = ln.first; k < ln.first + ln.count; ++k) {
      const Piece& p = layout_.pieces[k];
      // Layout y runs down from the top and screen y runs up, hence the subtraction from yMax.
      Rect at{box.x + offX + p.x, box.yMax() - offY - p.y - p.h, p.w, p.h};
      if (p.isSprite) {
        if (SDL_Texture* t = p.sprite ? p.sprite->TextureFor(static_cast<int>(p.w), static_cast<int>(p.h)) : nullptr)
          ctx.renderer->DrawTexture(t, at, {1, 1, 1, alpha});
        continue;
      }
      if (!p.texture) continue;
      int tw = 0, th = 0;
      SDL_QueryTexture(p.texture, nullptr, nullptr, &tw, &th);
      // Uses the texture's real size, aligned to the piece's top left corner, so glyphs are not
      // stretched to the measured size.
      Rect fill{at.x, at.yMax() - th, static_cast<float>(tw), static_cast<float>(th)};
      // A colour from the markup replaces the base colour but still fades with the graphic.
      Color c = p.hasColor ? Color{p.color.r, p.color.g, p.color.b, p.color.a * alpha} : base;
      if (shadowColor.a > 0) {
        // With an outline, the shadow is cast by the wider outlined shape.
        SDL_Texture* s = p.outline ? p.outline : p.texture;
        int sw = tw, sh = th;
        SDL_QueryTexture(s, nullptr, nullptr, &sw, &sh);
        float o = p.outline ? static_cast<float>(outlinePx) : 0;
        ctx.renderer->DrawTexture(
            s, {fill.x - o + shadow.x, fill.yMax() + o - sh + shadow.y, static_cast<float>(sw), static_cast<float>(sh)},
            {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * alpha});
      }
      if (p.outline) {
        int ow = 0, oh = 0;
        SDL_QueryTexture(p.outline, nullptr, nullptr, &ow, &oh);
        // The outlined glyphs reach further out by the outline width, so their texture moves left
        // and up by it: with 2 pixels, a fill at x 100 has its outline at 98. It is drawn before
        // the fill, which covers its middle.
        float o = static_cast<float>(outlinePx);
        ctx.renderer->DrawTexture(p.outline,
                                  {fill.x - o, fill.yMax() + o - oh, static_cast<float>(ow), static_cast<float>(oh)},
                                  {outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * alpha});
      }
      ctx.renderer->DrawTexture(p.texture, fill, c);
    }
  }
  // A negative index means no caret. It shows for the first 0.55 of each second of unscaled time,
  // so it blinks in a paused game too.
  if (caretIndex_ >= 0 && std::fmod(Time::unscaledTime(), 1.f) < 0.55f) {
    float lh = 0;
    Vector2 local = CaretLocalPosition(caretIndex_, &lh);
    Vector2 s = rt->LocalToScreen(local) + ctx.state->offset;
    float w = std::max(2.f, 2.5f * ps);
    ctx.renderer->FillRect({s.x, s.y + lh * ps * 0.12f, w, lh * ps * 0.8f},
                           {caretColor_.r, caretColor_.g, caretColor_.b, caretColor_.a * alpha});
  }
}

}  // namespace engine
