/*
 * Works out where the children of a list or grid go and writes the result into their RectTransform
 * fields. Both Arrange methods gather the eligible children, resize the group first if it fits its
 * content, and only then read its rectangle to share out leftover space by childAlignment.
 * Positions are counted rightwards and downwards from the top-left corner, and PlaceTopLeft turns
 * them into anchors and pivot offsets.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/ui/RectTransform.h"

namespace engine {

ZUPI_REGISTER(VerticalLayoutGroup)
ZUPI_REGISTER(HorizontalLayoutGroup)
ZUPI_REGISTER(GridLayoutGroup)

void LayoutGroup::Fields(FieldList& f) {
  f("padding", &LayoutGroup::padding)("childAlignment", &LayoutGroup::childAlignment)("fitContent",
                                                                                      &LayoutGroup::fitContent);
}

void LinearLayoutGroup::Fields(FieldList& f) {
  LayoutGroup::Fields(f);
  f("spacing", &LinearLayoutGroup::spacing)("childControlWidth", &LinearLayoutGroup::childControlWidth)(
      "childControlHeight", &LinearLayoutGroup::childControlHeight);
}

void VerticalLayoutGroup::Fields(FieldList& f) { LinearLayoutGroup::Fields(f); }

void HorizontalLayoutGroup::Fields(FieldList& f) { LinearLayoutGroup::Fields(f); }

void GridLayoutGroup::Fields(FieldList& f) {
  LayoutGroup::Fields(f);
  f("cellSize", &GridLayoutGroup::cellSize)("spacing", &GridLayoutGroup::spacing)(
      "constraint", &GridLayoutGroup::constraint)("constraintCount", &GridLayoutGroup::constraintCount);
}

// Inactive children, ones due to be destroyed and ones without a RectTransform take no slot, so
// the rest close up without a gap.
std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
  std::vector<RectTransform*> out;
  for (GameObject* c : gameObject()->children())
    if (c->activeSelf() && !c->markedForDestroy())
      if (auto* rt = c->GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

// y counts downwards here while anchoredPosition counts upwards, hence the minus. With w 100, h
// 40, a centred pivot and (x, y) = (10, 20), the pivot lands at (60, -40).
void LayoutGroup::PlaceTopLeft(RectTransform& child, float x, float y, float w, float h) {
  child.anchorMin = child.anchorMax = {0, 1};
  child.sizeDelta = {w, h};
  child.anchoredPosition = {x + child.pivot.x * w, -(y + (1 - child.pivot.y) * h)};
}

void LinearLayoutGroup::Arrange() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  auto kids = LaidOutChildren();
  const bool v = vertical();
  // Along the list: the sum of the children; across: the inner size.
  float along = 0;
  for (RectTransform* k : kids) along += v ? k->sizeDelta.y : k->sizeDelta.x;
  // An empty list counts as one child here, because size() is unsigned and 0 - 1 would wrap to a
  // huge number of gaps.
  along += spacing * static_cast<float>(std::max<size_t>(kids.size(), 1) - 1);
  float lead = v ? pad(2) : pad(0), trail = v ? pad(3) : pad(1);
  if (fitContent)
    self->SetSizeWithCurrentAnchors(v ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                                    lead + along + trail);
  Rect r = self->rect();
  float innerW = r.width - pad(0) - pad(1), innerH = r.height - pad(2) - pad(3);
  float slack = (v ? innerH : innerW) - along;
  // Negative slack counts as 0: a list longer than the group starts at its leading padding and
  // runs over the far end, whatever the alignment.
  float cursor = lead + std::max(0.f, slack) * (v ? alignY() : alignX());
  for (RectTransform* k : kids) {
    float w = k->sizeDelta.x, h = k->sizeDelta.y;
    if (v && childControlWidth) w = innerW;
    if (!v && childControlHeight) h = innerH;
    if (v) {
      PlaceTopLeft(*k, pad(0) + (innerW - w) * alignX(), cursor, w, h);
      cursor += h + spacing;
    } else {
      PlaceTopLeft(*k, cursor, pad(2) + (innerH - h) * alignY(), w, h);
      cursor += w + spacing;
    }
  }
}

int GridLayoutGroup::columnCount() const {
  const auto* self = GetComponent<RectTransform>();
  size_t n = LaidOutChildren().size();
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  if (constraint == Constraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    // Rounds up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
    return std::max(1, static_cast<int>((n + static_cast<size_t>(rows) - 1) / static_cast<size_t>(rows)));
  }
  float inner = (self ? self->rect().width : 0) - pad(0) - pad(1);
  // n columns need only n - 1 gaps, so one spacing is added to the width first: 320 inside with
  // cells of 100 and spacing 10 gives 330 / 110 = 3.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
}

void GridLayoutGroup::Arrange() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  auto kids = LaidOutChildren();
  int cols = columnCount();
  int rows = static_cast<int>((kids.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols));
  float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
  float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  // Only the height changes, so a column count taken from the width above still holds.
  if (fitContent) self->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, pad(2) + blockH + pad(3));
  Rect r = self->rect();
  // The grid is aligned as one block, so a short last row still starts at the left column.
  float x0 = pad(0) + std::max(0.f, r.width - pad(0) - pad(1) - blockW) * alignX();
  float y0 = pad(2) + std::max(0.f, r.height - pad(2) - pad(3) - blockH) * alignY();
  for (size_t i = 0; i < kids.size(); ++i) {
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    PlaceTopLeft(*kids[i], x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize.x,
                 cellSize.y);
  }
}

}  // namespace engine
