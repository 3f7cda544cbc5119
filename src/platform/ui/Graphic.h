// Graphics: the drawn parts of an interface (images, raw images, labels).
// Each sits on an object with a RectTransform and fills that rectangle.
//
//   Image     a sprite from assets/sprites, tinted by color (alpha included);
//             type (data key "imageType": the key "type" names the class)
//             0 simple (stretched, or fitted with preserveAspect),
//             1 sliced (9-slice: corners keep their size; the border comes
//             from the sprite's entry in UiSprites or from `border`),
//             3 filled (fillAmount 0..1 along fillMethod 0 horizontal /
//             1 vertical, from fillOrigin 0 left-bottom / 1 right-top).
//             Without a sprite it is a plain box of its colour.
//   RawImage  a picture shown whole (or by uvRect); a sprite made at run time
//             (SpriteLibrary::AddFromSurface) works too.
//
// raycastTarget says whether the graphic takes the pointer (a full-screen
// Image with it on is a blocking panel). A disabled graphic is neither drawn
// nor hit.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
 public:
  static void Fields(FieldList& f);

  RectTransform* rectTransform() const;
  // Draws into the element's rectangle; the context carries alpha, clip and offset.
  virtual void DrawGraphic(UiDrawContext&) {}
  // Whether the graphic takes the pointer at a screen point (inside its rectangle).
  virtual bool Raycast(Vector2 screen) const;

  Color color = Color::White();
  bool raycastTarget = true;
  // Set by a Selectable for its pressed / disabled looks; multiplies color.
  Color stateTint = Color::White();

 protected:
  // color × stateTint × the walk's alpha.
  Color DrawColor(const UiDrawContext& ctx) const;
};

class Image : public Graphic {
  ZUPI_COMPONENT(Image)
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  static void Fields(FieldList& f);

  void DrawGraphic(UiDrawContext& ctx) override;
  // Sets the rectangle to the sprite's size on the reference canvas.
  void SetNativeSize();

  Sprite* sprite = nullptr;
  Type type = Type::Simple;
  bool preserveAspect = false;
  float fillAmount = 1;
  int fillMethod = 0;
  int fillOrigin = 0;
  std::vector<float> border;  // left, bottom, right, top in source pixels; empty: from UiSprites
};

class RawImage : public Graphic {
  ZUPI_COMPONENT(RawImage)
 public:
  static void Fields(FieldList& f);
  void DrawGraphic(UiDrawContext& ctx) override;

  Sprite* texture = nullptr;
  Rect uvRect{0, 0, 1, 1};
};

// Screen placement of a graphic: the centre, size and angle of its rectangle.
struct UiQuad {
  Rect rect;  // axis-aligned screen rectangle before rotation
  float degrees = 0;
};
UiQuad QuadOf(const RectTransform& rt, const UiWalkState& state);

}  // namespace engine
