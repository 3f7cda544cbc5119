// Cameras, sprites, sorting, visibility and a headless drawing checked by
// the colours that must be at known points.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Scene.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RenderTest : public testsupport::EngineTest {
 protected:
  Camera* MakeCamera(Vector3 pos = {0, 0, -10}) {
    GameObject* o = world().CreateObject("Main Camera");
    o->tag = "MainCamera";
    o->transform().SetPosition(pos);
    auto* cam = o->AddComponent<Camera>();
    cam->backgroundColor = {0, 1, 0, 1};
    return cam;
  }
  SpriteRenderer* MakeSprite(const std::string& name, const std::string& sprite, Vector3 pos, int order = 0) {
    GameObject* o = world().CreateObject(name);
    o->transform().SetPosition(pos);
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::Get(sprite);
    sr->sortingOrder = order;
    return sr;
  }
  Renderer& AddRenderer() {
    RendererOptions o;
    o.headless = true;
    return eng->AddSystem<Renderer>(o);
  }
  static bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.05f && std::fabs(a.g - b.g) < 0.05f && std::fabs(a.b - b.b) < 0.05f;
  }
};

TEST_F(RenderTest, CameraConversionsUseBottomLeftPixelsOfThePortraitScreen) {
  Camera* cam = MakeCamera({0, 10, -10});
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_NEAR(2 * cam->orthographicHalfWidth(), 3.f, 1e-4);  // 540 x 960 shows 3 units across
  struct Case {
    Vector3 world, screen, viewport;
  } cases[] = {
      {{0, 10, 0}, {270, 480, 10}, {0.5f, 0.5f, 10}},
      {{-1.5f, 10 - 2.6666667f, 0}, {0, 0, 10}, {0, 0, 10}},
      {{1.5f, 10 + 2.6666667f, 5}, {540, 960, 15}, {1, 1, 15}},
      {{0.75f, 11, 0}, {405, 480 + 180, 10}, {0.75f, (480 + 180) / 960.f, 10}},
  };
  for (const Case& c : cases) {
    Vector3 s = cam->WorldToScreenPoint(c.world);
    Vector3 v = cam->WorldToViewportPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.01f);
    EXPECT_NEAR(s.y, c.screen.y, 0.01f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    EXPECT_NEAR(v.x, c.viewport.x, 1e-4);
    EXPECT_NEAR(v.y, c.viewport.y, 1e-4);
    Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, c.world.x, 1e-4);
    EXPECT_NEAR(back.y, c.world.y, 1e-4);
    EXPECT_NEAR(back.z, c.world.z, 1e-4);
    Vector3 fromViewport = cam->ViewportToWorldPoint(c.viewport);
    EXPECT_NEAR(fromViewport.y, c.world.y, 1e-4);
  }
}

TEST_F(RenderTest, SpriteSizeVerticesBoundsAndVisibility) {
  MakeCamera();
  Sprite* s = SpriteLibrary::Get("sample/platform");  // 400 x 60 px at 200 px per unit
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->size().x, 2.f);
  EXPECT_FLOAT_EQ(s->size().y, 0.3f);
  EXPECT_EQ(s->textureRect(), Rect(0, 0, 400, 60));
  ASSERT_EQ(s->vertices().size(), 4u);
  EXPECT_EQ(s->vertices()[0], Vector2(-1, -0.15f));
  EXPECT_EQ(s->vertices()[2], Vector2(1, 0.15f));
  EXPECT_EQ(SpriteLibrary::Get("no/such_sprite"), nullptr);

  SpriteRenderer* sr = MakeSprite("P", "sample/platform", {1, -2});
  sr->transform().SetLocalScale({0.5f, 2, 1});
  Bounds b = sr->bounds();
  EXPECT_NEAR(b.center.x, 1.f, 1e-5);
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-5);
  EXPECT_NEAR(b.extents.y, 0.3f, 1e-5);
  EXPECT_TRUE(sr->isVisible());
  sr->transform().SetPosition({0, -2.6666667f - 0.31f, 0});  // just below the bottom edge
  EXPECT_FALSE(sr->isVisible());
  sr->transform().SetPosition({0, -2.6666667f - 0.29f, 0});  // its top still shows
  EXPECT_TRUE(sr->isVisible());
  sr->SetEnabled(false);
  EXPECT_FALSE(sr->isVisible());
}

TEST_F(RenderTest, HeadlessFrameShowsSpritesInSortOrderWithFlipsAndLayers) {
  Renderer& r = AddRenderer();
  ASSERT_TRUE(r.ok());
  MakeCamera();
  // Overlapping squares: sorting order, not creation order, decides.
  MakeSprite("Top", "sample/red_square", {-1, 1}, 2);
  MakeSprite("Bottom", "sample/blue_square", {-0.9f, 1}, 1);
  // Same order: the sorting layer decides, then the nearer z.
  SpriteRenderer* fg = MakeSprite("Fg", "sample/blue_square", {1, 1}, -5);
  fg->sortingLayerName = "Foreground";
  MakeSprite("Default", "sample/red_square", {1.1f, 1}, 50);
  MakeSprite("Far", "sample/red_square", {-1, -1, 5});
  MakeSprite("Near", "sample/blue_square", {-0.9f, -1, 1});
  // A flipped half-and-half sprite swaps its colours; a tinted one is dimmed.
  SpriteRenderer* split = MakeSprite("Split", "sample/split", {1, -1});
  split->flipX = true;
  SpriteRenderer* tinted = MakeSprite("Tinted", "sample/red_square", {0, -2});
  tinted->color = {1, 1, 1, 0.5f};

  r.Draw();
  Camera* cam = Camera::main();
  auto at = [&](Vector2 w) {
    Vector3 s = cam->WorldToScreenPoint(w);
    return r.ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  Color red{1, 0, 0}, blue{0, 0, 1}, green{0, 1, 0};
  EXPECT_TRUE(Near(at({-0.95f, 1}), red));
  EXPECT_TRUE(Near(at({1.05f, 1}), blue));
  EXPECT_TRUE(Near(at({-0.95f, -1}), blue));
  EXPECT_TRUE(Near(at({1 - 0.25f, -1}), blue));  // left half shows the right half
  EXPECT_TRUE(Near(at({1 + 0.25f, -1}), red));
  EXPECT_TRUE(Near(at({0, -2}), Color(0.5f, 0.5f, 0)));  // half red over green
  EXPECT_TRUE(Near(at({0, 0}), green));                  // the camera's background
}

// The sprites' cached pictures are bounded together: trimming frees those
// left undrawn longest, never one drawn in the last two frames, and a freed
// picture is made again, the same, when it is drawn again.
TEST_F(RenderTest, TrimmedSpritePicturesAreMadeAgainWhenDrawnAgain) {
  Renderer& r = AddRenderer();
  ASSERT_TRUE(r.ok());
  MakeCamera();
  SpriteRenderer* red = MakeSprite("Red", "sample/red_square", {-1, 1});
  SpriteRenderer* blue = MakeSprite("Blue", "sample/blue_square", {1, 1});
  Camera* cam = Camera::main();
  auto at = [&](Vector2 w) {
    Vector3 p = cam->WorldToScreenPoint(w);
    return r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  for (int i = 0; i < 3; ++i) r.Draw();
  const size_t both = SpriteLibrary::CachedBytes();
  ASSERT_GT(both, 0u);

  red->gameObject()->SetActive(false);
  for (int i = 0; i < 3; ++i) r.Draw();
  SpriteLibrary::TrimCachesTo(1, r.framesDrawn());
  const size_t blueOnly = SpriteLibrary::CachedBytes();
  EXPECT_LT(blueOnly, both);
  EXPECT_GT(blueOnly, 0u) << "drawn in the last frames: kept";

  red->gameObject()->SetActive(true);
  blue->gameObject()->SetActive(false);
  for (int i = 0; i < 3; ++i) r.Draw();
  SpriteLibrary::TrimCachesTo(1, r.framesDrawn());
  EXPECT_TRUE(Near(at({-1, 1}), Color(1, 0, 0)));
  EXPECT_TRUE(Near(at({1, 1}), Color(0, 1, 0)));
  blue->gameObject()->SetActive(true);
  r.Draw();
  EXPECT_TRUE(Near(at({1, 1}), Color(0, 0, 1)));
  EXPECT_TRUE(Near(at({-1, 1}), Color(1, 0, 0)));

  SpriteLibrary::TrimCachesTo(size_t{1} << 40, r.framesDrawn());
  EXPECT_GT(SpriteLibrary::CachedBytes(), 0u) << "under the budget nothing goes";
}

// After a scene change the first frames may stay hidden while they make
// pictures, but only for a few frames, and never a frame someone asked for
// (a screenshot), which is drawn whole.
TEST_F(RenderTest, ANewScenesFramesAreShownWithinAFewAndAskedForFramesAtOnce) {
  Renderer& r = AddRenderer();
  ASSERT_TRUE(r.ok());
  r.SetDrawEveryFrame(true);
  MakeCamera();
  MakeSprite("Red", "sample/red_square", {-1, 1});
  r.Render();
  Camera* cam = Camera::main();
  auto at = [&](Vector2 w) {
    Vector3 p = cam->WorldToScreenPoint(w);
    return r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };

  MakeSprite("Blue", "sample/blue_square", {1, 1});
  r.SceneLoaded("Next");
  r.RequestDraw();
  r.Render();
  EXPECT_FALSE(r.preparingScene());
  EXPECT_TRUE(Near(at({1, 1}), Color(0, 0, 1)));

  r.SceneLoaded("Next");
  int frames = 0;
  do r.Render();
  while (r.preparingScene() && ++frames < 100);
  EXPECT_LE(frames, 10);
  EXPECT_TRUE(Near(at({-1, 1}), Color(1, 0, 0)));
}

// Turned and mirrored sprites on the software renderer: resampled on the
// CPU while they move, from a cached raster once they hold still; both give
// the same picture.
TEST_F(RenderTest, TurnedSpritesLookTheSameMovingOrHeldStill) {
  Renderer& r = AddRenderer();
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.software());
  MakeCamera();
  // Red left half, blue right half, 1 x 0.5 units.
  SpriteRenderer* quarter = MakeSprite("Quarter", "sample/split", {-1, 1});
  quarter->transform().SetRotation(90);  // counter-clockwise: red below, blue above
  SpriteRenderer* odd = MakeSprite("Odd", "sample/split", {1, -1});
  odd->transform().SetRotation(-33);
  odd->flipY = true;
  Camera* cam = Camera::main();
  auto at = [&](Vector2 w) {
    Vector3 p = cam->WorldToScreenPoint(w);
    return r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  std::vector<Vector2> probes;
  for (float dx = -0.6f; dx <= 0.6f; dx += 0.1f)
    for (float dy = -0.6f; dy <= 0.6f; dy += 0.1f) probes.push_back({dx, dy});
  std::vector<Color> first;
  for (int frame = 0; frame < 3; ++frame) {
    r.Draw();
    std::vector<Color> seen;
    for (Vector2 d : probes) {
      seen.push_back(at(Vector2{-1, 1} + d));
      seen.push_back(at(Vector2{1, -1} + d));
    }
    if (frame == 0) first = seen;
    // Edge pixels may differ a little (one stretch more or less); a wrong
    // turn, mirror or place would differ by whole colours.
    auto close = [](Color a, Color b) {
      return std::fabs(a.r - b.r) < 0.12f && std::fabs(a.g - b.g) < 0.12f && std::fabs(a.b - b.b) < 0.12f;
    };
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_TRUE(close(seen[i], first[i])) << "frame " << frame << " probe " << i;
  }
  Color red{1, 0, 0}, blue{0, 0, 1};
  EXPECT_TRUE(Near(at({-1, 1 - 0.25f}), red));
  EXPECT_TRUE(Near(at({-1, 1 + 0.25f}), blue));
  EXPECT_TRUE(Near(at({-1.35f, 1}), Color(0, 1, 0))) << "a quarter turn makes it 0.5 wide";
  EXPECT_TRUE(Near(at({-1, 1.45f}), blue)) << "and 1 high";
}

// A steady tint is drawn into a sprite's raster: the picture must follow a
// tint that changes, holds, changes back, or flickers from frame to frame.
TEST_F(RenderTest, TintedSpritesFollowTheirTintFrameByFrame) {
  Renderer& r = AddRenderer();
  MakeCamera();  // a green background
  SpriteRenderer* still = MakeSprite("Still", "sample/red_square", {0, 0});
  SpriteRenderer* turned = MakeSprite("Turned", "sample/red_square", {0, 1.5f});
  turned->transform().SetRotation(30);
  turned->flipX = true;
  struct Step {
    Color tint;
    Color expected;  // red tinted over green
  } steps[] = {
      {{1, 1, 1, 1}, {1, 0, 0}},          {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0, 0}},
      {{1, 1, 1, 0.5f}, {0.5f, 0.5f, 0}}, {{0.5f, 1, 1, 0.5f}, {0.25f, 0.5f, 0}},
      {{1, 1, 1, 1}, {1, 0, 0}},
  };
  Camera* cam = Camera::main();
  auto at = [&](Vector2 w) {
    Vector3 p = cam->WorldToScreenPoint(w);
    return r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  auto check = [&](const Step& s, const std::string& when) {
    EXPECT_TRUE(Near(at({0, 0}), s.expected)) << when;
    EXPECT_TRUE(Near(at({0, 1.5f}), s.expected)) << when << " (turned)";
  };
  for (const Step& s : steps) {
    still->color = turned->color = s.tint;
    for (int frame = 0; frame < 10; ++frame) {  // long enough to count as a steady tint
      r.Draw();
      check(s, "held, frame " + std::to_string(frame));
    }
  }
  for (int frame = 0; frame < 6; ++frame) {
    const Step& s = steps[frame % 2 + 1];
    still->color = turned->color = s.tint;
    r.Draw();
    check(s, "flickering, frame " + std::to_string(frame));
  }
}

// A screen layer draws in screen pixels with the origin at the bottom-left.
class Marker : public ScreenLayer {
 public:
  int screenOrder() const override { return 1; }
  void DrawScreen(Renderer& r) override { r.FillRect({10, 20, 30, 40}, {1, 1, 0, 1}); }
};

TEST_F(RenderTest, ScreenLayersAndMeshesWithTextureOffsetsDraw) {
  Renderer& r = AddRenderer();
  MakeCamera();
  // A quad showing the half-red half-blue picture shifted by half a repeat.
  GameObject* q = world().CreateObject("Quad");
  q->transform().SetPosition({0, 1.5f});
  q->AddComponent<MeshFilter>()->mesh = Mesh::Quad(2, 1);
  auto* mr = q->AddComponent<MeshRenderer>();
  mr->material().shader = "Unlit/Texture";
  mr->material().SetMainTexture(SpriteLibrary::Get("sample/split"));
  mr->material().SetMainTextureOffset({0.5f, 0});
  Marker marker;
  r.AddScreenLayer(&marker);
  r.Draw();
  r.RemoveScreenLayer(&marker);
  EXPECT_TRUE(Near(r.ReadPixel(25, 40), {1, 1, 0}));
  EXPECT_TRUE(Near(r.ReadPixel(25, 70), {0, 1, 0}));
  Camera* cam = Camera::main();
  auto at = [&](Vector2 w) {
    Vector3 s = cam->WorldToScreenPoint(w);
    return r.ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  EXPECT_TRUE(Near(at({-0.5f, 1.5f}), {0, 0, 1}));
  EXPECT_TRUE(Near(at({0.5f, 1.5f}), {1, 0, 0}));
}

// A full-screen pass replaces the world's picture with what it draws.
class PassThrough : public ImageEffect {
 public:
  bool copy = true;
  void RenderImage(Renderer& r, SDL_Texture* source) override {
    if (copy) r.Blit(source, nullptr);
  }
};

TEST_F(RenderTest, SkyMaterialBlendsItsTexturesAndImageEffectsPassTheFrame) {
  Renderer& r = AddRenderer();
  MakeCamera();
  GameObject* sky = world().CreateObject("Sky");
  sky->AddComponent<MeshFilter>()->mesh = Mesh::Quad(1, 1);
  auto* mr = sky->AddComponent<MeshRenderer>();
  Material& m = mr->material();
  m.shader = "Zentrik/reference";
  m.SetMainTexture(SpriteLibrary::Get("sample/red_square"));
  m.SetTexture("_SecondTex", SpriteLibrary::Get("sample/blue_square"));
  m.SetFloat("_MixValue", 0.5f);
  PassThrough effect;
  r.AddImageEffect(&effect);
  r.Draw();
  EXPECT_TRUE(Near(r.ReadPixel(270, 480), {0.5f, 0, 0.5f}));
  m.SetColor("_Color", {0, 0, 0, 0});  // faded out: the background shows
  r.Draw();
  EXPECT_TRUE(Near(r.ReadPixel(270, 480), {0, 1, 0}));
  effect.copy = false;
  r.Draw();
  EXPECT_TRUE(Near(r.ReadPixel(270, 480), {0, 0, 0}));
  r.RemoveImageEffect(&effect);
}

// A full-screen quad repeating a half-red half-blue picture: once its
// drawing holds still it is copied from an exact raster of one repeat. The
// repeats must sit where the texture coordinates put them and meet without
// a gap (the green background would show through).
TEST_F(RenderTest, RepeatedTexturesOnAQuadMeetWithoutGapsInEveryFrame) {
  Renderer& r = AddRenderer();
  MakeCamera();
  GameObject* q = world().CreateObject("Quad");
  q->AddComponent<MeshFilter>()->mesh = Mesh::Quad(3, 16.f / 3);  // the whole 540 x 960 screen
  Material& m = q->AddComponent<MeshRenderer>()->material();
  m.shader = "Unlit/Texture";
  m.SetMainTexture(SpriteLibrary::Get("sample/split"));
  m.SetTextureScale("_MainTex", {2, 3});  // repeats of 270 x 320 pixels
  const Color red{1, 0, 0}, blue{0, 0, 1};
  struct Case {
    Vector2 offset;
  } cases[] = {{{0, 0}}, {{0.25f, 0.5f}}, {{0.6f, 0.37f}}, {{-0.1f, 7.9f}}};
  for (const Case& c : cases) {
    m.SetMainTextureOffset(c.offset);
    for (int frame = 0; frame < 3; ++frame) {  // the stretched first frame, then the exact copies
      r.Draw();
      for (int x = 0; x < 540; x += 1) {
        float u = (x + 0.5f) / 540 * 2 + c.offset.x;
        float f = u - std::floor(u);
        if (std::fabs(f - 0.5f) < 0.01f || f < 0.01f || f > 0.99f) continue;  // an edge between colours
        ASSERT_TRUE(Near(r.ReadPixel(x, 300), f < 0.5f ? red : blue)) << "column " << x << ", frame " << frame;
      }
      float redX = std::fmod((0.25f - c.offset.x) * 270, 270.f);  // the middle of a red half
      int x = static_cast<int>(redX < 0 ? redX + 270 : redX);
      for (int y = 0; y < 960; ++y) ASSERT_TRUE(Near(r.ReadPixel(x, y), red)) << "row " << y << ", frame " << frame;
    }
  }
}

// The day-night sky drawn part way through its blend: the blended picture
// that later frames copy follows the mix and the colour as they change. An
// opaque sky spares the camera its clear; a fading one must not.
TEST_F(RenderTest, SkyBlendFollowsItsMixFromFrameToFrame) {
  Renderer& r = AddRenderer();
  MakeCamera();
  GameObject* sky = world().CreateObject("Sky");
  sky->AddComponent<MeshFilter>()->mesh = Mesh::Quad(3, 16.f / 3);
  Material& m = sky->AddComponent<MeshRenderer>()->material();
  m.shader = "Sky/DayNight";
  m.SetMainTexture(SpriteLibrary::Get("sample/red_square"));
  m.SetTexture("_SecondTex", SpriteLibrary::Get("sample/blue_square"));
  struct Case {
    float mix;
    Color color;
    Color expected;
  } cases[] = {
      {0.25f, {1, 1, 1, 1}, {0.75f, 0, 0.25f}},
      {0.75f, {1, 1, 1, 1}, {0.25f, 0, 0.75f}},
      {0.25f, {1, 1, 1, 1}, {0.75f, 0, 0.25f}},
      {0, {1, 1, 1, 1}, {1, 0, 0}},
      {1, {1, 1, 1, 1}, {0, 0, 1}},
      {1, {1, 1, 1, 0.5f}, {0, 0.5f, 0.5f}},
      {0.5f, {1, 1, 1, 0.5f}, {0.375f, 0.375f, 0.25f}},
      {0.5f, {1, 1, 1, 1}, {0.5f, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    m.SetFloat("_MixValue", c.mix);
    m.SetColor("_Color", c.color);
    for (int frame = 0; frame < 3; ++frame) {
      r.Draw();
      for (Vector2 p : {Vector2{270, 480}, Vector2{3, 2}, Vector2{536, 957}}) {
        Color got = r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_TRUE(Near(got, c.expected)) << "mix " << c.mix << " alpha " << c.color.a << " frame " << frame << " at "
                                           << p.x << "," << p.y << ": " << got.r << " " << got.g << " " << got.b;
      }
    }
  }
}

// Screen drawing of a stretched texture, of one at its own size and of a
// 9-slice, each composed (with its tint) once its drawing holds still: what
// later frames copy must follow the tint, the size and the texture.
class StretchedLayer : public ScreenLayer {
 public:
  SDL_Texture* texture = nullptr;
  Color color = Color::White();
  float width = 100;
  void DrawScreen(Renderer& r) override {
    r.DrawTexture(texture, {10, 10, width, 50}, color);
    r.DrawNineSlice(texture, {200, 10, width, 80}, {4, 4, 4, 4}, 1, color);
    r.DrawTexture(texture, {460, 10, 16, 16}, color);
  }
};

SDL_Texture* FlatTexture(Renderer& r, Uint8 red, Uint8 green, Uint8 blue) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, red, green, blue, 255));
  SDL_Texture* t = SDL_CreateTextureFromSurface(r.sdl(), s);
  SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

TEST_F(RenderTest, ComposedScreenDrawingFollowsTintSizeAndTexture) {
  Renderer& r = AddRenderer();
  MakeCamera();  // a green background
  StretchedLayer layer;
  r.AddScreenLayer(&layer);
  layer.texture = FlatTexture(r, 255, 0, 0);
  struct Step {
    const char* what;
    Color color;
    float width;
    bool newTexture;
    Color expected;
  } steps[] = {
      {"red", {1, 1, 1, 1}, 100, false, {1, 0, 0}},
      {"half-transparent", {1, 1, 1, 0.5f}, 100, false, {0.5f, 0.5f, 0}},
      {"darker", {0.5f, 0.5f, 0.5f, 1}, 100, false, {0.5f, 0, 0}},
      {"wider", {1, 1, 1, 1}, 150, false, {1, 0, 0}},
      {"a blue texture", {1, 1, 1, 1}, 150, true, {0, 0, 1}},
  };
  for (const Step& s : steps) {
    layer.color = s.color;
    layer.width = s.width;
    if (s.newTexture) {
      // What a new texture at a dead one's address looks like: other pixels,
      // no token yet. A key made of the address alone would find red.
      std::vector<Uint32> blue(16 * 16, 0xff0000ffu);
      SDL_UpdateTexture(layer.texture, nullptr, blue.data(), 16 * 4);
      SDL_SetTextureUserData(layer.texture, nullptr);
    }
    for (int frame = 0; frame < 3; ++frame) {
      r.Draw();
      for (int x : {12, 60, 8 + static_cast<int>(s.width)})
        EXPECT_TRUE(Near(r.ReadPixel(x, 30), s.expected)) << s.what << ", frame " << frame << ", stretched x " << x;
      for (int x : {202, 250, 198 + static_cast<int>(s.width)})
        EXPECT_TRUE(Near(r.ReadPixel(x, 50), s.expected)) << s.what << ", frame " << frame << ", 9-slice x " << x;
      for (int x : {461, 474})
        EXPECT_TRUE(Near(r.ReadPixel(x, 18), s.expected)) << s.what << ", frame " << frame << ", own size x " << x;
      EXPECT_TRUE(Near(r.ReadPixel(12 + static_cast<int>(s.width), 30), {0, 1, 0})) << s.what << ": past its end";
    }
  }
  r.RemoveScreenLayer(&layer);
  SDL_DestroyTexture(layer.texture);
}

// A see-through panel over the whole screen with an opaque window on it: the
// panel is drawn around what the window covered in the last frame. Where the
// window moved from or faded, the panel must show again in that same frame.
TEST_F(RenderTest, APanelUnderAWindowShowsWhereTheWindowNoLongerCovers) {
  Renderer& r = AddRenderer();
  MakeCamera();  // a green background
  auto panel = [](const char* name, Json rect, const char* color) {
    return Json{
        {"name", name},
        {"components",
         Json::array({rect, Json{{"type", "Image"}, {"sprite", "ui/panel"}, {"imageType", 1}, {"color", color}}})}};
  };
  Json dim = panel("Dim", {{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}, "#1d1a3acc");
  dim["children"] = Json::array({panel("Window", {{"type", "RectTransform"}, {"sizeDelta", {400, 600}}}, "#ffffff")});
  BuildAndWake(world(),
               Json::array({Json{{"name", "Canvas"},
                                 {"components", Json::array({Json{{"type", "RectTransform"}}, Json{{"type", "Canvas"}},
                                                             Json{{"type", "CanvasScaler"}}})},
                                 {"children", Json::array({dim})}}}));
  auto* window = world().Find("Canvas/Dim/Window")->GetComponent<RectTransform>();
  auto* windowImage = window->gameObject()->GetComponent<Image>();
  r.Draw();
  const Color dimmed = r.ReadPixel(40, 480), inside = r.ReadPixel(270, 480);
  ASSERT_FALSE(Near(dimmed, inside));
  struct Step {
    const char* what;
    Vector2 position;
    float alpha;
    Color atCentre;  // what (270, 480) shows from the first frame of the step on
  } steps[] = {
      {"held still", {0, 0}, 1, inside},
      {"moved up", {0, 400}, 1, dimmed},
      {"back, faded to nothing", {0, 0}, 0, dimmed},
      {"shown again", {0, 0}, 1, inside},
  };
  for (const Step& st : steps) {
    window->anchoredPosition = st.position;
    windowImage->color.a = st.alpha;
    for (int frame = 0; frame < 4; ++frame) {
      r.Draw();
      Color got = r.ReadPixel(270, 480);
      EXPECT_TRUE(Near(got, st.atCentre))
          << st.what << ", frame " << frame << ": " << got.r << " " << got.g << " " << got.b;
      EXPECT_TRUE(Near(r.ReadPixel(40, 480), dimmed)) << st.what << ", frame " << frame << ": beside the window";
    }
  }
}

// A window on a canvas of its own over another canvas and the world: what
// it covered opaquely in the last frame is left out below it (a world
// sprite, an image of the lower canvas), and shows again in the very frame
// the window moves off it or fades.
TEST_F(RenderTest, WhatAWindowAboveCoversIsDrawnAgainOnceItNoLongerCovers) {
  Renderer& r = AddRenderer();
  MakeCamera();  // a green background
  SpriteRenderer* square = MakeSprite("Square", "sample/red_square", {0, 0});
  square->transform().SetLocalScale({2, 2, 1});
  auto canvas = [](const char* name, int order, Json image) {
    return Json{
        {"name", name},
        {"components", Json::array({Json{{"type", "RectTransform"}}, Json{{"type", "Canvas"}, {"sortingOrder", order}},
                                    Json{{"type", "CanvasScaler"}}})},
        {"children", Json::array({image})}};
  };
  auto image = [](const char* name, Vector2 at, Vector2 size, const char* color) {
    return Json{
        {"name", name},
        {"components",
         Json::array(
             {Json{{"type", "RectTransform"}, {"anchoredPosition", {at.x, at.y}}, {"sizeDelta", {size.x, size.y}}},
              Json{{"type", "Image"}, {"sprite", "ui/panel"}, {"imageType", 1}, {"color", color}}})}};
  };
  BuildAndWake(world(), Json::array({canvas("Below", 0, image("Badge", {120, 0}, {80, 80}, "#3050ff")),
                                     canvas("Above", 1, image("Window", {0, 0}, {400, 600}, "#ffffff"))}));
  auto* window = world().Find("Above/Window")->GetComponent<RectTransform>();
  auto* windowImage = window->gameObject()->GetComponent<Image>();
  windowImage->color.a = 0;
  r.Draw();
  const Color sprite = r.ReadPixel(270, 480), badge = r.ReadPixel(390, 480), beside = r.ReadPixel(20, 480);
  windowImage->color.a = 1;
  r.Draw();
  const Color inside = r.ReadPixel(270, 480);
  ASSERT_FALSE(Near(sprite, inside));
  ASSERT_FALSE(Near(badge, inside));
  struct Step {
    const char* what;
    Vector2 position;
    float alpha;
    bool covers;
  } steps[] = {
      {"held still", {0, 0}, 1, true},        {"moved up", {0, 420}, 1, false}, {"back", {0, 0}, 1, true},
      {"faded to nothing", {0, 0}, 0, false}, {"shown again", {0, 0}, 1, true},
  };
  for (const Step& st : steps) {
    window->anchoredPosition = st.position;
    windowImage->color.a = st.alpha;
    for (int frame = 0; frame < 4; ++frame) {
      r.Draw();
      EXPECT_TRUE(Near(r.ReadPixel(270, 480), st.covers ? inside : sprite)) << st.what << ", frame " << frame;
      EXPECT_TRUE(Near(r.ReadPixel(390, 480), st.covers ? inside : badge)) << st.what << ", frame " << frame;
      EXPECT_TRUE(Near(r.ReadPixel(20, 480), beside)) << st.what << ", frame " << frame << ": beside the window";
    }
  }
}

// An opaque sprite over the whole frame spares the camera its clear: once it
// moves off part of the frame or is tinted see-through, the background must
// show there again in that frame, not what the last frame left.
TEST_F(RenderTest, ABackdropSpriteReplacesTheClearOnlyWhileItCoversTheFrameOpaquely) {
  Renderer& r = AddRenderer();
  MakeCamera();  // a green background
  SpriteRenderer* backdrop = MakeSprite("Backdrop", "sample/red_square", {0, 0});
  backdrop->transform().SetLocalScale({40, 40, 1});
  const float half = backdrop->bounds().extents.x;  // moved by it, its left edge is at the middle
  struct Step {
    const char* what;
    float x;
    float alpha;
    Color left, right;  // at (20, 480) and (520, 480)
  } steps[] = {
      {"covering", 0, 1, {1, 0, 0}, {1, 0, 0}},
      {"moved right", half, 1, {0, 1, 0}, {1, 0, 0}},
      {"covering again", 0, 1, {1, 0, 0}, {1, 0, 0}},
      {"see-through", 0, 0.5f, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Step& st : steps) {
    backdrop->transform().SetPosition({st.x, 0, 0});
    backdrop->color.a = st.alpha;
    for (int frame = 0; frame < 4; ++frame) {
      r.Draw();
      EXPECT_TRUE(Near(r.ReadPixel(20, 480), st.left)) << st.what << ", frame " << frame << ", left";
      EXPECT_TRUE(Near(r.ReadPixel(520, 480), st.right)) << st.what << ", frame " << frame << ", right";
    }
  }
}

// The sample scene: a ball falls onto a platform, bounces and comes to rest on it.
TEST_F(RenderTest, PhysicsSampleBallSettlesOnThePlatformAndIsDrawn) {
  Renderer& r = AddRenderer();
  ASSERT_TRUE(eng->LoadSceneNow("PhysicsSample"));
  GameObject* ball = world().Find("Ball");
  ASSERT_NE(ball, nullptr);
  float lowest = 10;
  for (int i = 0; i < 240; ++i) {
    Step();
    lowest = std::min(lowest, ball->transform().position().y);
  }
  float restY = -1.6f + 0.13f + 0.18f;  // platform top plus the ball's radius
  EXPECT_NEAR(ball->transform().position().y, restY, 0.02f);
  EXPECT_GT(lowest, restY - 0.05f);  // never sank into the platform
  r.Draw();
  Vector3 s = Camera::main()->WorldToScreenPoint(ball->transform().position());
  Color c = r.ReadPixel(static_cast<int>(s.x) + 10, static_cast<int>(s.y) + 12);
  EXPECT_GT(c.r, 0.8f);  // the orange ball, not the blue sky
  EXPECT_LT(c.b, 0.4f);
}

}  // namespace

// The headless renderer draws into a frame of its own and blends and
// stretches some copies itself: each must leave exactly the pixels SDL's own
// software renderer leaves for the same copy (here one on a surface of the
// test's), at the frame's edges, from part of a picture and under a clip.
class OwnFrameTest : public RenderTest {
 protected:
  static constexpr int kW = 540, kH = 960;
  SDL_Surface* reference = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Surface* see = nullptr;   // a see-through picture, every alpha in it
  SDL_Surface* back = nullptr;  // an opaque background
  void SetUp() override {
    RenderTest::SetUp();
    reference = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(reference);
    see = Noise(97, 61, false);
    back = Noise(kW, kH, true);
  }
  void TearDown() override {
    for (SDL_Surface* s : {see, back}) SDL_FreeSurface(s);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(reference);
    RenderTest::TearDown();
  }
  static SDL_Surface* Noise(int w, int h, bool opaque) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<uint32_t*>(s->pixels);
    uint32_t v = 12345;
    for (int i = 0; i < w * h; ++i) {
      v = v * 1664525u + 1013904223u;
      uint32_t alpha = opaque ? 255 : (i / 7) % 3 == 0 ? 0 : (i / 7) % 3 == 1 ? 255 : v >> 24;
      px[i] = (alpha << 24) | (v & 0xFFFFFF);
    }
    return s;
  }
  // Both frames covered by the background.
  void Background(Renderer& r) {
    SDL_Texture* ours = r.ReadableTexture(back);
    SDL_Texture* theirs = SDL_CreateTextureFromSurface(sdl, back);
    SDL_SetTextureBlendMode(ours, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(theirs, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r.sdl(), ours, nullptr, nullptr);
    SDL_RenderCopy(sdl, theirs, nullptr, nullptr);
    SDL_DestroyTexture(ours);
    SDL_DestroyTexture(theirs);
  }
  void ExpectSameFrames(Renderer& r, const std::string& what) {
    std::vector<uint32_t> ours(static_cast<size_t>(kW) * kH);
    ASSERT_EQ(SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, ours.data(), kW * 4), 0);
    const auto* theirs = static_cast<const uint32_t*>(reference->pixels);
    int differing = 0;
    for (size_t i = 0; i < ours.size(); ++i) differing += ours[i] != theirs[i];
    EXPECT_EQ(differing, 0) << what;
  }
};

TEST_F(OwnFrameTest, BlendedCopiesLeaveSdlsPixels) {
  Renderer& r = AddRenderer();
  ASSERT_TRUE(r.software());
  struct Case {
    const char* what;
    SDL_Rect from, to, clip;  // from.w 0: the whole picture; clip.w 0: none
  } cases[] = {
      {"whole, inside", {0, 0, 0, 0}, {100, 200, 97, 61}, {}},
      {"whole, over the top-left corner", {0, 0, 0, 0}, {-40, -20, 97, 61}, {}},
      {"whole, over the bottom-right corner", {0, 0, 0, 0}, {500, 930, 97, 61}, {}},
      {"a part", {13, 7, 50, 31}, {321, 17, 50, 31}, {}},
      {"under a clip", {0, 0, 0, 0}, {200, 300, 97, 61}, {230, 310, 40, 100}},
  };
  for (const Case& c : cases) {
    Background(r);
    SDL_Texture* ours = r.ReadableTexture(see);
    SDL_Texture* theirs = SDL_CreateTextureFromSurface(sdl, see);
    SDL_SetTextureBlendMode(ours, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(theirs, SDL_BLENDMODE_BLEND);
    const SDL_Rect* from = c.from.w > 0 ? &c.from : nullptr;
    const SDL_Rect* clip = c.clip.w > 0 ? &c.clip : nullptr;
    SDL_RenderSetClipRect(r.sdl(), clip);
    SDL_RenderSetClipRect(sdl, clip);
    r.Copy(ours, from, c.to);
    SDL_RenderCopy(sdl, theirs, from, &c.to);
    SDL_RenderSetClipRect(r.sdl(), nullptr);
    SDL_RenderSetClipRect(sdl, nullptr);
    ExpectSameFrames(r, c.what);
    SDL_DestroyTexture(ours);
    SDL_DestroyTexture(theirs);
  }
}

TEST_F(OwnFrameTest, StretchedCopiesReachingPastTheEdgesLeaveSdlsPixels) {
  Renderer& r = AddRenderer();
  // A shaking screen's copy of the frame: a little larger than the frame, moved.
  for (SDL_FRect to : {SDL_FRect{-7.4f, -6.6f, 554.f, 974.f}, SDL_FRect{-2.5f, -11.9f, 554.9f, 974.2f},
                       SDL_FRect{-14.f, 0.f, 568.f, 988.f}}) {
    Background(r);
    SDL_Texture* ours = r.ReadableTexture(back);
    SDL_Texture* theirs = SDL_CreateTextureFromSurface(sdl, back);
    for (SDL_Texture* t : {ours, theirs}) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    SDL_SetRenderDrawColor(r.sdl(), 0, 0, 0, 255);
    SDL_RenderClear(r.sdl());
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    r.CopyStretched(ours, to);
    SDL_RenderCopyF(sdl, theirs, nullptr, &to);
    ExpectSameFrames(r, "stretched to " + std::to_string(to.x) + ", " + std::to_string(to.y));
    SDL_DestroyTexture(ours);
    SDL_DestroyTexture(theirs);
  }
}

// A steady tint's raster is made from the untinted raster of the same
// drawing when that is at hand: it must hold the pixels (and the opaque
// parts) a raster made afresh holds, turned or not, tint opaque or not.
TEST_F(RenderTest, TintedRastersMadeFromTheUntintedOnesHoldTheirPixels) {
  Renderer& renderer = AddRenderer();
  Sprite* ball = SpriteLibrary::Get("sample/ball");
  ASSERT_NE(ball, nullptr);
  auto pixelsOf = [](const Sprite::Raster* r) {
    std::vector<uint32_t> out;
    void* px = nullptr;
    int pitch = 0;
    if (!r || SDL_LockTexture(r->texture, nullptr, &px, &pitch) != 0) return out;
    for (int y = 0; y < r->h; ++y)
      for (int x = 0; x < r->w; ++x) out.push_back(static_cast<const uint32_t*>(px)[y * pitch / 4 + x]);
    SDL_UnlockTexture(r->texture);
    return out;
  };
  // Asked for in frame after frame until made (a tinted one after eight),
  // each right after a drawn frame, so there is time to spare for it.
  auto steady = [&](double degrees, uint32_t tint, uint64_t& frame) {
    const Sprite::Raster* r = nullptr;
    for (int i = 0; i < 12 && !r; ++i) {
      renderer.Draw();
      r = ball->StableRasterFor(90, 70, degrees, false, true, ++frame, tint);
    }
    return r;
  };
  for (double degrees : {0.0, 30.0})
    for (uint32_t tint : {0xFFCC8040u, 0x80FFFFFFu, 0xB340C0FFu}) {
      uint64_t frame = 0;
      SpriteLibrary::ReleaseTextures();
      const Sprite::Raster* fresh = steady(degrees, tint, frame);
      ASSERT_NE(fresh, nullptr);
      const std::vector<uint32_t> expected = pixelsOf(fresh);
      const Sprite::Raster made = *fresh;
      SpriteLibrary::ReleaseTextures();
      ASSERT_NE(steady(degrees, 0xFFFFFFFFu, frame), nullptr);
      const Sprite::Raster* copied = steady(degrees, tint, frame);
      ASSERT_NE(copied, nullptr);
      const std::string what = std::to_string(degrees) + " degrees, tint " + std::to_string(tint);
      EXPECT_EQ(pixelsOf(copied), expected) << what;
      EXPECT_EQ(std::tie(copied->offsetX, copied->offsetY, copied->w, copied->h, copied->opaque, copied->coreW),
                std::tie(made.offsetX, made.offsetY, made.w, made.h, made.opaque, made.coreW))
          << what;
    }
}
