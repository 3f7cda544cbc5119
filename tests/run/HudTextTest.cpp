// What the heads-up display writes: the run clock and the apex height.
#include <gtest/gtest.h>

#include "platform/ui/Culture.h"
#include "run/GameHUD.h"
#include "run/RunEnd.h"

using zupi::GameHUD;

// Feeds fixed values to the static functions that format the run's clock, height and report date,
// with no scene or fixture.
TEST(HudTextTest, ClockReadsMinutesAndSecondsWithLeadingZeros) {
  struct Case {
    float t;
    // Seconds are cut, not rounded: 59.6 stays 00:59. Minutes have no upper limit, so 6000 / 60
    // gives 100:00.
    const char* want;
  } cases[] = {{0, "00:00"},   {9.9f, "00:09"}, {59.6f, "00:59"}, {61, "01:01"},
               {187, "03:07"}, {600, "10:00"},  {6000, "100:00"}};
  for (auto c : cases) EXPECT_EQ(GameHUD::ClockText(c.t), c.want) << c.t;
}

TEST(HudTextTest, HeightHasTwoDecimalsInTheDeviceFormat) {
  engine::Culture::SetForTests("en_US.UTF-8");
  EXPECT_EQ(GameHUD::HeightText(12.5f), "12.50 m.");
  EXPECT_EQ(GameHUD::HeightText(-1e8f), "-100000000.00 m.");
  engine::Culture::SetForTests("es_ES.UTF-8");
  EXPECT_EQ(GameHUD::HeightText(12.5f), "12,50 m.");
  // The culture is shared by the whole process, so it is put back for later tests.
  engine::Culture::Reset();
}

TEST(HudTextTest, RunReportDateHasNoLeadingZeros) {
  EXPECT_EQ(zupi::RunEnd::ReportDate(2024, 3, 7), "2024.3.7");
  EXPECT_EQ(zupi::RunEnd::ReportDate(2026, 12, 23), "2026.12.23");
}
