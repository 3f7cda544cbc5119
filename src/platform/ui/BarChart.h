// BarChart: a bar chart drawn into its rectangle, for statistics panels.
//
// The chart holds one data set: a list of entries (one bar each, with its
// value) and a list of bar colours (bar i takes colour i; with fewer colours
// than bars they repeat, with none the graphic's own colour is used). Values
// run from axisMinimum to axisMaximum along the value axis and are clamped
// to it; each bar gets an equal slot of the other axis, barWidth of which it
// fills. Vertical bars grow upwards from the bottom, horizontal bars grow to
// the right, bar 0 on top.
//
// Game code changes the data set freely and then asks for a redraw with
// Invalidate(): what is drawn is the data set as it was at the last
// Invalidate (or as the scene set it up), so a half-written update never
// shows. The light grid (gridLines steps of the axis) and each bar's darker
// outline come with the chart.
//
// Scene data: "values" (the first entries), "colors", "axisMinimum",
// "axisMaximum", "barWidth", "horizontal", "gridLines", "gridColor",
// "outlineColor", "outlineWidth" (reference pixels).
#pragma once

#include <vector>

#include "platform/ui/Graphic.h"

namespace engine {

struct BarEntry {
  float value = 0;
};

struct BarDataSet {
  std::vector<BarEntry> entries;
  std::vector<Color> colors;

  int EntryCount() const { return static_cast<int>(entries.size()); }
  // The entry at index i; an index past the end grows the set with zeros.
  BarEntry& Entry(int i);
};

class BarChart : public Graphic {
  ZUPI_COMPONENT(BarChart)
 public:
  static void Fields(FieldList& f);

  // The chart's one data set (filled from the scene's values and colours on first use).
  BarDataSet& data();
  // Redraw request: the next frames draw the data set as it is now.
  void Invalidate();
  int redraws() const { return redraws_; }
  // The bar values and colours being drawn (after the last Invalidate).
  const std::vector<float>& shownValues();
  const std::vector<Color>& shownColors();
  // Share of the value axis that a value fills, 0..1.
  float Fraction(float value) const;
  // Bar i's rectangle inside `area` (same units as the area).
  Rect BarRect(int i, float value, Rect area, int count) const;

  void DrawGraphic(UiDrawContext& ctx) override;
  bool Raycast(Vector2) const override { return false; }

  std::vector<float> values;
  std::vector<Color> colors;
  float axisMinimum = 0;
  float axisMaximum = 10;
  float barWidth = 0.6f;
  bool horizontal = false;
  int gridLines = 5;
  Color gridColor{1, 1, 1, 0.25f};
  Color outlineColor{0.18f, 0.16f, 0.36f, 1};
  float outlineWidth = 3;

 private:
  void EnsureData();

  bool initialised_ = false;
  BarDataSet data_;
  std::vector<float> shownValues_;
  std::vector<Color> shownColors_;
  int redraws_ = 0;
};

}  // namespace engine
