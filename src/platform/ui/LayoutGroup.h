// Layout groups: place the active children of their object one after the
// other (vertical or horizontal list) or in a grid, for lists built at run
// time (shop entries, closet entries, leaderboard rows, carousel items).
//
// Children are hung from the group's top-left corner (their anchors are set
// to it); their size is kept unless the group controls it. With fitContent
// the group also sets its own size along the list (a scroll view's content).
// Padding is [left, right, top, bottom] in reference pixels; childAlignment
// uses the label anchors (0 upper-left ... 4 middle-centre ... 8 lower-right).
//
// Lifecycle: the Canvas calls Arrange once per layout pass, before the
// group's own rectangle and its children are applied; Arrange only writes
// RectTransform fields.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace engine {

class RectTransform;

class LayoutGroup : public Component {
 public:
  static void Fields(FieldList& f);
  virtual void Arrange() = 0;

  std::vector<float> padding{0, 0, 0, 0};
  int childAlignment = 0;
  bool fitContent = false;

 protected:
  std::vector<RectTransform*> LaidOutChildren() const;
  float pad(int i) const { return i < static_cast<int>(padding.size()) ? padding[static_cast<size_t>(i)] : 0.f; }
  // Alignment as fractions: 0 left/top, 0.5 centre, 1 right/bottom.
  float alignX() const { return (childAlignment % 3) * 0.5f; }
  float alignY() const { return (childAlignment / 3) * 0.5f; }
  // Puts a child's top-left corner at (x, y) below the group's top-left corner.
  static void PlaceTopLeft(RectTransform& child, float x, float y, float w, float h);
};

// A list along one axis.
class LinearLayoutGroup : public LayoutGroup {
 public:
  static void Fields(FieldList& f);
  void Arrange() override;

  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;

 protected:
  virtual bool vertical() const = 0;
};

class VerticalLayoutGroup : public LinearLayoutGroup {
  ZUPI_COMPONENT(VerticalLayoutGroup)
 public:
  static void Fields(FieldList& f);

 protected:
  bool vertical() const override { return true; }
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
  ZUPI_COMPONENT(HorizontalLayoutGroup)
 public:
  static void Fields(FieldList& f);

 protected:
  bool vertical() const override { return false; }
};

class GridLayoutGroup : public LayoutGroup {
  ZUPI_COMPONENT(GridLayoutGroup)
 public:
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  static void Fields(FieldList& f);
  void Arrange() override;
  int columnCount() const;

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
};

}  // namespace engine
