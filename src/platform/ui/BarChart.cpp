/*
 * Draws a bar chart out of plain filled rectangles and keeps two copies of its data: data_, which
 * callers edit, and the shown vectors, which drawing reads. EnsureData fills both from the scene
 * fields on first access, and Invalidate copies the first into the second. DrawGraphic turns each
 * shown value into a rectangle through BarRect and Fraction, with the grid painted first so that
 * bars cover it.
 */
#include "platform/ui/BarChart.h"

#include <algorithm>

#include "platform/FieldTraits.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

namespace engine {

ZUPI_REGISTER(BarChart)

void BarChart::Fields(FieldList& f) {
  Graphic::Fields(f);
  f("values", &BarChart::values)("colors", &BarChart::colors)("axisMinimum", &BarChart::axisMinimum)(
      "axisMaximum", &BarChart::axisMaximum)("barWidth", &BarChart::barWidth)("horizontal", &BarChart::horizontal)(
      "gridLines", &BarChart::gridLines)("gridColor", &BarChart::gridColor)("outlineColor", &BarChart::outlineColor)(
      "outlineWidth", &BarChart::outlineWidth);
}

// Growing may move the entries, so a reference obtained earlier must not be used after a call with
// a larger index. With three entries, Entry(5) resizes to six and returns the last.
BarEntry& BarDataSet::Entry(int i) {
  if (i >= EntryCount()) entries.resize(static_cast<size_t>(i) + 1);
  return entries[static_cast<size_t>(std::max(0, i))];
}

// Runs its body once: later changes to the public values or colors reach neither data_ nor the
// shown vectors.
void BarChart::EnsureData() {
  if (initialised_) return;
  initialised_ = true;
  for (float v : values) data_.entries.push_back({v});
  data_.colors = colors;
  shownValues_ = values;
  shownColors_ = colors;
}

BarDataSet& BarChart::data() {
  EnsureData();
  return data_;
}

void BarChart::Invalidate() {
  // Loads the scene's values first, so the copy below starts from them even when nothing has
  // touched the chart yet.
  EnsureData();
  shownValues_.clear();
  for (const BarEntry& e : data_.entries) shownValues_.push_back(e.value);
  shownColors_ = data_.colors;
  ++redraws_;
}

const std::vector<float>& BarChart::shownValues() {
  EnsureData();
  return shownValues_;
}

const std::vector<Color>& BarChart::shownColors() {
  EnsureData();
  return shownColors_;
}

// An empty or reversed axis gives 0, which also avoids a division by zero. On an axis from 2 to
// 10, value 4 gives 0.25 and value 12 is clamped to 1.
float BarChart::Fraction(float value) const {
  float span = axisMaximum - axisMinimum;
  if (span <= 0) return 0;
  return std::clamp((value - axisMinimum) / span, 0.f, 1.f);
}

Rect BarChart::BarRect(int i, float value, Rect area, int count) const {
  if (count <= 0) return {};
  float share = std::clamp(barWidth, 0.05f, 1.f);
  float t = Fraction(value);
  if (horizontal) {
    float slot = area.height / static_cast<float>(count);
    float thick = slot * share;
    // Bar 0 on top: slots are counted from the top edge down.
    float y = area.yMax() - slot * static_cast<float>(i + 1) + (slot - thick) * 0.5f;
    return {area.x, y, area.width * t, thick};
  }
  float slot = area.width / static_cast<float>(count);
  float thick = slot * share;
  // Half the unused slot goes on each side. With width 100, four bars and barWidth 0.6, slots are
  // 25 and bars 15 wide, so bar 1 starts at 25 + 5 = 30.
  float x = area.x + slot * static_cast<float>(i) + (slot - thick) * 0.5f;
  return {x, area.y, thick, area.height * t};
}

void BarChart::DrawGraphic(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || !ctx.renderer || !ctx.state) return;
  EnsureData();
  Rect area = QuadOf(*rt, *ctx.state).rect;
  if (area.width < 1 || area.height < 1) return;
  float alpha = DrawColor(ctx).a;
  auto faded = [alpha](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };

  // The grid: thin lines across the value axis at each step.
  float line = std::max(1.f, ctx.scale);
  // Five gridLines draw six lines, at 0, 0.2 and so on up to 1; zero or a negative number leaves
  // just the one at the axis minimum.
  for (int g = 0; g <= std::max(0, gridLines); ++g) {
    float t = gridLines > 0 ? static_cast<float>(g) / static_cast<float>(gridLines) : 0.f;
    Rect r = horizontal ? Rect{area.x + area.width * t - line * 0.5f, area.y, line, area.height}
                        : Rect{area.x, area.y + area.height * t - line * 0.5f, area.width, line};
    ctx.renderer->FillRect(r, faded(gridColor));
  }

  int count = static_cast<int>(shownValues_.size());
  float edge = std::max(0.f, outlineWidth * ctx.scale);
  for (int i = 0; i < count; ++i) {
    Rect bar = BarRect(i, shownValues_[static_cast<size_t>(i)], area, count);
    // Skips bars under half a pixel long, so a value at or below axisMinimum leaves no sliver of
    // outline.
    if ((horizontal ? bar.width : bar.height) < 0.5f) continue;
    Color fill = shownColors_.empty() ? color : shownColors_[static_cast<size_t>(i) % shownColors_.size()];
    ctx.renderer->FillRect(bar, faded(outlineColor));
    // The outline is the full bar left visible around this smaller rectangle, so the fill has to
    // come second. A 30 pixel bar with an edge of 3 gets a 24 pixel fill; a bar too thin for any
    // fill stays in the outline colour.
    Rect inner{bar.x + edge, bar.y + edge, bar.width - 2 * edge, bar.height - 2 * edge};
    if (inner.width < 0.5f || inner.height < 0.5f) continue;
    ctx.renderer->FillRect(inner, faded(fill));
    // A light band along the top (or upper) side, as if lit from above.
    Color light{std::min(1.f, fill.r + 0.18f), std::min(1.f, fill.g + 0.18f), std::min(1.f, fill.b + 0.18f), fill.a};
    Rect band = horizontal ? Rect{inner.x, inner.yMax() - inner.height * 0.3f, inner.width, inner.height * 0.3f}
                           : Rect{inner.x, inner.y, inner.width * 0.3f, inner.height};
    ctx.renderer->FillRect(band, faded(light));
  }
}

}  // namespace engine
