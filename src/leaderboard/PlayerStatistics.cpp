/*
 * Fills the player's statistics panel through a chain of two online reads, then animates its bars.
 * Start asks for the player's own figures, the first answer triggers the cloud call for the
 * records, and the second answer leads to PrepareBarData, which needs both results. From then on
 * Update grows the bars frame by frame, while OnEnable can restart them from zero. m_isReady
 * guards the animation until both answers are in, and m_startColors holds the chart's original
 * colours, so a restart can undo the lighter shades.
 */
#include "leaderboard/PlayerStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "online/Backend.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/ui/BarChart.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using P = ProfsAndPrefs;
using engine::backend::Answer;

ZUPI_REGISTER(PlayerStatistics)

void PlayerStatistics::Fields(engine::FieldList& f) {
  f("bc", &PlayerStatistics::bc)("avatarImage", &PlayerStatistics::avatarImage)(
      "tfPlayerName", &PlayerStatistics::tfPlayerName)("tfLeyendPlayerName", &PlayerStatistics::tfLeyendPlayerName)(
      "tfEndurance", &PlayerStatistics::tfEndurance)("tfPoints", &PlayerStatistics::tfPoints)(
      "tfHeight", &PlayerStatistics::tfHeight)("tfAbility", &PlayerStatistics::tfAbility)(
      "tfExperience", &PlayerStatistics::tfExperience);
}

void PlayerStatistics::Start() {
  m_started = true;
  engine::backend::Client* c = Backend::LoggedInClient();
  // Without a login the chain never begins, so m_isReady stays false and Update leaves the chart
  // alone.
  if (!c) return;
  engine::Ref<PlayerStatistics> self(this);
  // The callback holds an engine reference instead of a bare this, because the answer can come
  // after the panel is destroyed.
  c->ReadPlayerData({kAdsDataKey}, [self](const Answer& a) {
    if (!self) return;
    if (!a.ok) {
      engine::Debug::Log("Got error retrieving user data:");
      engine::Debug::Log(Backend::ErrorReport(a));
      return;
    }
    self->OnStatisticsDataReceived(a.data.value("data", nlohmann::json::object()));
  });
}

void PlayerStatistics::OnEnable() {
  // Shown again after it was filled: the bars grow once more.
  if (m_started && m_isReady) RestartBars();
}

void PlayerStatistics::OnStatisticsDataReceived(const nlohmann::json& data) {
  // An answer without the key, or with a value that is not text, ends the chain here: the records
  // are not requested and the labels stay as they were.
  if (!data.is_object() || !data.contains(kAdsDataKey) || !data[kAdsDataKey].is_string()) return;
  std::string name = ShownPlayerName();
  if (tfPlayerName) tfPlayerName->SetPlainText(name);
  if (tfLeyendPlayerName) tfLeyendPlayerName->SetPlainText(name);
  // With exceptions off, malformed text gives a discarded JSON value instead of throwing, and
  // FromJson receives that value.
  m_datosJsonPlayer =
      AdsInfoStatistics::FromJson(nlohmann::json::parse(data[kAdsDataKey].get<std::string>(), nullptr, false));
  engine::Ref<PlayerStatistics> self(this);
  Backend::ExecuteCloudScript(
      kBestRecordsFunction, nlohmann::json::object(),
      [self](const nlohmann::json& answer) {
        if (self) self->OnBestRecordsReceived(answer);
      },
      [](const std::string& error) {
        engine::Debug::Log("Got error retrieving user data:");
        engine::Debug::Log(error);
      });
}

void PlayerStatistics::OnBestRecordsReceived(const nlohmann::json& answer) {
  engine::Debug::Log("Datos recibidos " + answer.dump());
  nlohmann::json result = answer.value("result", nlohmann::json());
  // The result may come as the record or as its JSON text.
  if (result.is_string()) result = nlohmann::json::parse(result.get<std::string>(), nullptr, false);
  m_datosRecordsCloudScript = BestRecordPF::FromJson(result);
  PrepareBarData();
}

// Adding 1 before the logarithm lets a value of 0 map to 0. With min 0, max 99 and value 9 the
// logs are 0, 2 and 1, so the result is 5. Equal bounds, such as a best record of 0, return 0
// early and avoid a division by zero. Inputs must be greater than -1.
float PlayerStatistics::LogMarlizeValue(float min, float max, float value) {
  float a = std::log10(min + 1), b = std::log10(max + 1), v = std::log10(value + 1);
  if (a == b) return 0;
  return engine::Mathf::Clamp01((v - a) / (b - a)) * 10;
}

std::string PlayerStatistics::ShownPlayerName() {
  std::string name = P::playerName.value_or("");
  if (!name.empty()) return name;
  return P::LoginBackendId.empty() ? std::string() : "Zupi_" + P::LoginBackendId.substr(0, 8);
}

// The fraction of a second is cut off and negative times count as 0: 65.9 gives "1:05", 3600 gives
// "60:00".
std::string PlayerStatistics::MinutesText(float seconds) {
  int s = std::max(0, static_cast<int>(seconds));
  std::string rest = std::to_string(s % 60);
  return std::to_string(s / 60) + ":" + (rest.size() < 2 ? "0" : "") + rest;
}

std::string PlayerStatistics::Shortest(float v) {
  // The shortest text that reads back as the same float, fixed or with an
  // exponent, fixed on a tie (every C++ library the game is built with has
  // printf; not all have to_chars for floats).
  auto shortest = [v](const char* format, int from, int to) {
    // 64 bytes hold the longest fixed text: a sign, 15 digits, the point, 45 decimals and the
    // terminator make 63. That is why larger values skip the fixed form.
    char buf[64];
    for (int digits = from; digits <= to; ++digits) {
      std::snprintf(buf, sizeof buf, format, digits, v);
      if (std::strtof(buf, nullptr) == v) return std::string(buf);
    }
    return std::string(buf);
  };
  const std::string fixed = std::isfinite(v) && std::fabs(v) < 1e15f ? shortest("%.*f", 0, 45) : "";
  // Eight decimals in exponent form are nine significant digits, enough for every float to read
  // back exactly. NaN equals nothing, so the loop runs out and its last text is returned.
  const std::string exponent = shortest("%.*e", 0, 8);
  // 10000 ties with "1e+04" at five characters and stays fixed, while 100000 becomes "1e+05".
  return !fixed.empty() && fixed.size() <= exponent.size() ? fixed : exponent;
}

void PlayerStatistics::PrepareBarData() {
  engine::BarChart* chart = bc.get();
  if (!chart) return;
  AdsInfoStatistics& s = m_datosJsonPlayer;
  const BestRecordPF& r = m_datosRecordsCloudScript;
  struct Bar {
    engine::Text* label;
    std::string shown;
    float value;
    int best, second;
  };
  const Bar bars[] = {
      {tfEndurance.get(), Shortest(s.GetAbility().total), s.GetAbility().total, r.lbMaxTimeGame,
       r.lbMaxTimeGame_second},
      {tfPoints.get(), Shortest(s.GetPoints().total), s.GetPoints().total, r.aditivePoints, r.aditivePoints_second},
      {tfHeight.get(), Shortest(s.GetHeight().total) + " m", s.GetHeight().total, r.mainResultPoints,
       r.mainResultPoints_second},
      {tfAbility.get(), engine::Tr("{} al día", {Shortest(s.GetNumPlayed().total)}), s.GetNumPlayed().total,
       r.lbMaxPlays, r.lbMaxPlays_second},
      {tfExperience.get(), MinutesText(s.GetExperience().total), s.GetExperience().total, r.maxTime, r.maxTime_second},
  };
  // Sized by the chart and not by the five figures: a chart with fewer entries still gets all its
  // labels, and the surplus bars are skipped below.
  m_barsAnim.assign(static_cast<size_t>(chart->data().EntryCount()), BarAnimatorValues{});
  for (size_t i = 0; i < std::size(bars); ++i) {
    const Bar& b = bars[i];
    if (b.label) b.label->SetText(b.shown);
    if (i >= m_barsAnim.size()) continue;
    float best = static_cast<float>(b.best), second = static_cast<float>(b.second);
    float mark = LogMarlizeValue(0, best, b.value);
    // The second best is measured against a top pulled a quarter of the way down towards it. With
    // best 999 and second 99 that top is 774, so secondMark is about 6.92. A player at 99 has mark
    // 6.67 and keeps it; one at 999 has 10 and is cut to 9.
    float secondMark = LogMarlizeValue(0, 0.75f * best + 0.25f * second, second);
    BarAnimatorValues& anim = m_barsAnim[i];
    anim.from = 0;
    anim.to = mark > secondMark ? mark * 0.9f : mark;
    anim.currentValue = anim.from;
    anim.speed = engine::Random::Range(4.f, 12.f);
  }
  // Must be copied before Update finishes a bar, since Update overwrites the chart's colours with
  // the lighter shades.
  m_startColors = chart->data().colors;
  m_isReady = true;
  m_animatingBars = true;
}

// Moves each channel 30 % of the way to white and keeps the alpha: 0.5 becomes 0.65.
engine::Color PlayerStatistics::Finished(engine::Color c) {
  return {c.r + (1 - c.r) * 0.3f, c.g + (1 - c.g) * 0.3f, c.b + (1 - c.b) * 0.3f, c.a};
}

void PlayerStatistics::RestartBars() {
  for (BarAnimatorValues& b : m_barsAnim) b.Restart();
  if (engine::BarChart* chart = bc.get()) {
    chart->data().colors = m_startColors;
    for (size_t i = 0; i < m_barsAnim.size(); ++i) chart->data().Entry(static_cast<int>(i)).value = 0;
    chart->Invalidate();
  }
  m_animatingBars = true;
}

void PlayerStatistics::Update() {
  engine::BarChart* chart = bc.get();
  if (!m_isReady || !chart) return;
  if (m_animatingBars) {
    engine::BarDataSet& set = chart->data();
    // Finished shades are applied only when the chart has exactly one colour per bar; with another
    // count a change to one colour could not be tied to one bar.
    bool colourPerBar = set.colors.size() == m_barsAnim.size();
    bool allDone = true;
    for (size_t i = 0; i < m_barsAnim.size(); ++i) {
      BarAnimatorValues& b = m_barsAnim[i];
      b.BarUpdate(engine::Time::deltaTime());
      set.Entry(static_cast<int>(i)).value = b.GetAnimValue();
      // A finished bar is coloured again each frame while others still grow. Starting from
      // m_startColors and not from the current colour keeps it from getting paler every time.
      if (!b.IsFinished())
        allDone = false;
      else if (colourPerBar && i < m_startColors.size())
        set.colors[i] = Finished(m_startColors[i]);
    }
    if (allDone) m_animatingBars = false;
  }
  chart->Invalidate();
}

}  // namespace zupi
