// Rectangles, canvas scaling and layout groups, checked by positions and sizes.
#include "UiFixture.h"
#include "platform/ui/LayoutGroup.h"

namespace uitest {
namespace {

using engine::Rect;
using engine::RectTransform;

// Compares the screen rectangles the interface computes with numbers worked out by hand, to within
// 0.01 pixel. Each test describes a canvas in JSON, builds it, fetches components by path and
// reads screenRect(). Unless a test sets another size, the numbers assume a 540 x 960 screen at
// scale 1, with y pointing up and the canvas centre at (270, 480). Where layout groups place the
// children, ForceUpdateCanvases has to run before positions are read.
void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST_F(UiTest, AnchorsPivotSizeAndPositionPlaceTheRectangle) {
  // Each case pairs a RectTransform with the rectangle it should cover on screen; the label names
  // the case when a check fails.
  struct Case {
    const char* what;
    Json rt;
    Rect screen;
  };
  // With the anchors together sizeDelta is the size itself; with the anchors apart it is added to
  // the span between them. The stretched case is 540 - 40 = 500 wide and 960 - 100 = 860 high,
  // which leaves margins of 20 and 50. The pivot is the point that anchoredPosition places: in the
  // top-left case the top edge is 5 below 960, so the bottom is at 960 - 5 - 40 = 915.
  const Case cases[] = {
      {"centred", Rt(10, 20, 200, 100), {270 - 100 + 10, 480 - 50 + 20, 200, 100}},
      {"top-left pivot at the top-left corner",
       Json{{"type", "RectTransform"},
            {"anchorMin", {0, 1}},
            {"anchorMax", {0, 1}},
            {"pivot", {0, 1}},
            {"anchoredPosition", {5, -5}},
            {"sizeDelta", {50, 40}}},
       {5, 960 - 5 - 40, 50, 40}},
      {"stretched with insets",
       Json{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-40, -100}}},
       {20, 50, 500, 860}},
      {"bottom strip",
       Json{{"type", "RectTransform"},
            {"anchorMin", {0, 0}},
            {"anchorMax", {1, 0}},
            {"pivot", {0.5, 0}},
            {"sizeDelta", {0, 120}}},
       {0, 0, 540, 120}},
  };
  Json children = Json::array();
  for (size_t i = 0; i < std::size(cases); ++i)
    children.push_back(Obj("r" + std::to_string(i), Json::array({cases[i].rt})));
  // All cases share one canvas; siblings do not affect each other without a layout group.
  Build(Json::array({CanvasWith(children)}));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    ExpectRect(Get<RectTransform>("/Canvas/r" + std::to_string(i))->screenRect(), cases[i].screen);
  }
}

TEST_F(UiTest, NestedRectanglesFollowParentScaleAndConvertBothWays) {
  Json panel = Obj("Panel", Json::array({Rt(0, 0, 200, 200)}),
                   Json::array({Obj("Child", Json::array({Json{{"type", "RectTransform"},
                                                               {"anchorMin", {1, 1}},
                                                               {"anchorMax", {1, 1}},
                                                               {"pivot", {1, 1}},
                                                               {"sizeDelta", {20, 10}}}}))}));
  // Scales the child along with the panel: its 20 x 10 shows as 40 x 20.
  panel["scale"] = {2, 2};
  Build(Json::array({CanvasWith(Json::array({panel}))}));
  auto* child = Get<RectTransform>("/Canvas/Panel/Child");
  // The panel shows 400 x 400 around the centre; the child hangs in its top-right corner.
  ExpectRect(child->screenRect(), {270 + 200 - 40, 480 + 200 - 20, 40, 20});
  // The child's pivot is its top-right corner, 200 right of and above the centre. The point is 10
  // screen pixels inside it both ways, which is 5 local units at scale 2, negative because it lies
  // left of and below the pivot.
  Vector2 local = child->ScreenToLocal(At(190, 190));
  EXPECT_NEAR(local.x, -5, 0.01f);
  EXPECT_NEAR(local.y, -5, 0.01f);
  Vector2 back = child->LocalToScreen(local);
  EXPECT_NEAR(back.x, At(190, 190).x, 0.01f);
  EXPECT_TRUE(child->ContainsScreenPoint(At(190, 190)));
  // The child covers x from 160 to 200, so 150 is just left of it while the height still fits.
  EXPECT_FALSE(child->ContainsScreenPoint(At(150, 190)));
}

TEST_F(UiTest, CanvasScalesFromThePortraitReferenceOnAnyScreen) {
  struct Case {
    int w, h;
    float scale;
  };
  // The last case has a different shape from the reference: the width is doubled and the height is
  // the same. The scale is the geometric mean of the two ratios, sqrt(2 * 1).
  for (Case c : {Case{540, 960, 1}, Case{1080, 1920, 2}, Case{270, 480, 0.5f}, Case{1080, 960, std::sqrt(2.f)}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // Set before the build, so the canvas is made for this size.
    engine::Screen::SetSizeForTests(c.w, c.h);
    Build(Json::array({CanvasWith(Json::array({Obj("Box", Json::array({Rt(100, 0, 100, 50)}))}))}));
    auto* canvas = Get<engine::Canvas>("/Canvas");
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    Rect r = Get<RectTransform>("/Canvas/Box")->screenRect();
    // Offsets scale with the canvas but are measured from the real centre: at 1080 x 1920 the box
    // is centred at 540 + 100 * 2 = 740.
    EXPECT_NEAR(r.x + r.width / 2, c.w / 2.f + 100 * c.scale, 0.01f);
    EXPECT_NEAR(r.width, 100 * c.scale, 0.01f);
    // The next round builds another "/Canvas", so the old one is destroyed and a frame is run
    // before the path is used again.
    engine::Destroy(Find("/Canvas"));
    Step();
  }
}

TEST_F(UiTest, ScrollContentCentresARowWithLocalConversions) {
  // What the leaderboard does: content.anchoredPosition = (content − row) in
  // the view's space − (0, view height / 2) puts the row in the middle.
  Json rows = Json::array();
  for (int i = 0; i < 10; ++i) rows.push_back(Obj("row" + std::to_string(i), Json::array({Rt(0, 0, 300, 80)})));
  // Hangs from the view's top edge with the pivot there, so the content grows downwards and a
  // positive y in anchoredPosition scrolls it up.
  Json content = Obj("Content",
                     Json::array({Json{{"type", "RectTransform"},
                                       {"anchorMin", {0, 1}},
                                       {"anchorMax", {1, 1}},
                                       {"pivot", {0.5, 1}},
                                       {"sizeDelta", {0, 0}}},
                                  Json{{"type", "VerticalLayoutGroup"}, {"fitContent", true}, {"spacing", 10}}}),
                     rows);
  Build(
      Json::array({CanvasWith(Json::array({Obj("View", Json::array({Rt(0, 0, 300, 400)}), Json::array({content}))}))}));
  auto* view = Get<RectTransform>("/Canvas/View");
  auto* c = Get<RectTransform>("/Canvas/View/Content");
  auto* row = Get<RectTransform>("/Canvas/View/Content/row6");
  // Lays out the rows now; without it the sizes and positions below would be read before the group
  // has placed anything.
  engine::Canvas::ForceUpdateCanvases();
  // Ten rows of 80 and nine gaps of 10 make 890, more than the 400-high view.
  EXPECT_NEAR(c->size().y, 10 * 80 + 9 * 10, 0.01f);
  // Both points are taken into the view's space first, so that their difference can be used for
  // anchoredPosition.
  Vector2 cp = view->transform().InverseTransformPoint(c->transform().position()).xy();
  Vector2 rp = view->transform().InverseTransformPoint(row->transform().position()).xy();
  // The centre of row6 is 6 * 90 + 40 = 580 below the content's top. Taking off half the view's
  // height, 200, moves the content up by 380, and the row ends 200 below the view's top edge, its
  // middle.
  c->anchoredPosition = cp - rp - Vector2{0, view->rect().height / 2};
  Rect r = row->screenRect();
  Rect v = view->screenRect();
  EXPECT_NEAR(r.y + r.height / 2, v.y + v.height / 2, 0.01f);
}

TEST_F(UiTest, LayoutGroupsStackAndGridTheirActiveChildren) {
  Json items = Json::array();
  for (int i = 0; i < 5; ++i) items.push_back(Obj("i" + std::to_string(i), Json::array({Rt(0, 0, 100, 50)})));
  // An inactive child takes no slot and no spacing, so i3 has to follow i1 directly.
  items[2]["active"] = false;
  // The padding takes 10 from each side and 20 from the top, which leaves 280 of the 300 width and
  // starts the first item at 660.
  Json list = Obj(
      "List",
      Json::array(
          {Json{{"type", "RectTransform"}, {"anchoredPosition", {0, 0}}, {"sizeDelta", {300, 400}}},
           Json{{"type", "VerticalLayoutGroup"}, {"padding", {10, 10, 20, 0}}, {"spacing", 5}, {"childAlignment", 1}}}),
      items);
  Json cells = Json::array();
  // Their own 1 x 1 size must not matter, as the grid gives each cell its cellSize.
  for (int i = 0; i < 5; ++i) cells.push_back(Obj("c" + std::to_string(i), Json::array({Rt(0, 0, 1, 1)})));
  Json grid = Obj(
      "Grid",
      Json::array(
          {Json{{"type", "RectTransform"}, {"sizeDelta", {340, 100}}},
           Json{{"type", "GridLayoutGroup"}, {"cellSize", {100, 80}}, {"spacing", {20, 10}}, {"fitContent", true}}}),
      cells);
  Build(Json::array({CanvasWith(Json::array({list, grid}))}));
  // Runs both groups, and the grid's growth, before anything is measured.
  engine::Canvas::ForceUpdateCanvases();
  // List: top edge of the list is 480 + 200; centred across the 280 inner width.
  float top = 480 + 200 - 20;
  ExpectRect(Get<RectTransform>("/Canvas/List/i0")->screenRect(), {270 - 50, top - 50, 100, 50});
  ExpectRect(Get<RectTransform>("/Canvas/List/i1")->screenRect(), {270 - 50, top - 105, 100, 50});
  // The third visible item: three heights of 50 and two gaps of 5 put its bottom edge 160 below
  // the start.
  ExpectRect(Get<RectTransform>("/Canvas/List/i3")->screenRect(), {270 - 50, top - 160, 100, 50});
  // Grid: three columns of 100 with 20 between fill 340; two rows; the grid grows to fit them.
  EXPECT_EQ(Get<engine::GridLayoutGroup>("/Canvas/Grid")->columnCount(), 3);
  // Two rows of 80 and one gap of 10 replace the height of 100 given in the scene.
  EXPECT_NEAR(Get<RectTransform>("/Canvas/Grid")->size().y, 170, 0.01f);
  Rect g = Get<RectTransform>("/Canvas/Grid")->screenRect();
  // Index 4 in three columns is the second cell of the second row: 100 + 20 from the left, with
  // its bottom 80 + 10 + 80 below the grid's top.
  ExpectRect(Get<RectTransform>("/Canvas/Grid/c4")->screenRect(), {g.x + 120, g.yMax() - 170, 100, 80});
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(UiTest, WorldSpaceCanvasFittedToTheCameraMapsToTheScreen) {
  // The menu's camera-fitted canvas: 540 x 960 reference pixels scaled onto
  // the 3 x 5.33 units the camera sees, so one reference pixel is one screen pixel.
  float sx = 3.f / 540, sy = (2 * 2.6666667f) / 960;
  // The scale turns reference pixels into world units: 3 / 540 and 5.33 / 960 are both about
  // 0.00556, so the box is not distorted.
  Json canvas{{"name", "WorldCanvas"},
              {"scale", {sx, sy}},
              {"components", Json::array({Json{{"type", "RectTransform"}, {"sizeDelta", {540, 960}}},
                                          Json{{"type", "Canvas"}, {"renderMode", 2}}})},
              {"children", Json::array({Obj("Box", Json::array({Rt(50, -100, 100, 40), Json{{"type", "Image"}},
                                                                Json{{"type", "UiProbe"}, {"listen", true}}}))})}};
  // Stands back at z = -10 and looks at the canvas around the origin, so world (0, 0) lands in the
  // middle of the screen.
  Json camera{{"name", "Main Camera"},
              {"tag", "MainCamera"},
              {"position", {0, 0, -10}},
              {"components", Json::array({Json{{"type", "Camera"}}})}};
  Build(Json::array({camera, canvas}));
  auto* box = Get<RectTransform>("/WorldCanvas/Box");
  // The same rectangle as on a screen canvas at scale 1: left edge 270, bottom edge 360.
  ExpectRect(box->screenRect(), {270 + 50 - 50, 480 - 100 - 20, 100, 40});
  // The transform itself stays in the world: 50 reference pixels are about 0.28 units.
  EXPECT_NEAR(box->transform().position().x, 50 * sx, 1e-4f);  // world units
  // The box covers x from 0 to 100 and y from -120 to -80 around the centre, so a screen point has
  // to find it through the camera.
  Down(At(60, -95));
  EXPECT_EQ(Get<UiProbe>("/WorldCanvas/Box")->log, (std::vector<std::string>{"enter", "down"}));
}

}  // namespace
}  // namespace uitest
