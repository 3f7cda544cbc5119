// PlayerStatistics: the statistics panel of the leaderboard scene. When it
// first starts it reads the player's "adsData" and then the best records of
// all players (cloud function "GetBestRecordsLeaderBoards"); it then fills
// five labels and grows five bars of its bar chart, each the player's figure
// on a logarithmic 0..10 scale whose top is the best record of all players:
//
//   bar 0  tfEndurance   ability (always 10)       against lbMaxTimeGame
//   bar 1  tfPoints      points per run ("Puntos (media)", not the board's best) against aditivePoints
//   bar 2  tfHeight      height a run day ("150 m") against mainResultPoints
//   bar 3  tfAbility     runs a day ("2 al día")   against lbMaxPlays
//   bar 4  tfExperience  play time a day ("1:05")  against maxTime
//
// A bar that beats the second best of all players stops at 90 % so the best
// stays visibly ahead. Each bar keeps the colour of what it measures, a
// lighter shade of it once it has grown. A player with no name yet is shown
// as the board shows him ("Zupi_" and the start of his id).
//
// Lifecycle: the reads start in Start (only when logged in); answers are
// dropped once the panel is gone. Each time the panel is shown again after it
// was filled, the bars grow again from 0.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "leaderboard/AdsInfoStatistics.h"
#include "leaderboard/BarAnimatorValues.h"
#include "platform/Fields.h"

namespace engine {
class BarChart;
class Image;
class Text;
}  // namespace engine

namespace zupi {

class PlayerStatistics : public engine::Component {
  ZUPI_COMPONENT(PlayerStatistics)
 public:
  static void Fields(engine::FieldList& f);

  void Start() override;
  void OnEnable() override;
  void Update() override;

  void OnStatisticsDataReceived(const nlohmann::json& data);
  void OnBestRecordsReceived(const nlohmann::json& answer);
  void PrepareBarData();
  // InverseLerp(log10(min + 1), log10(max + 1), log10(value + 1)) x 10, clamped to 0..10.
  static float LogMarlizeValue(float min, float max, float value);
  // A real in its shortest general decimal form ("2", "6.5", "0.333333").
  static std::string Shortest(float v);

  static constexpr const char* kAdsDataKey = "adsData";
  static constexpr const char* kBestRecordsFunction = "GetBestRecordsLeaderBoards";
  // The shade a bar of colour `c` turns once it has grown.
  static engine::Color Finished(engine::Color c);
  static std::string ShownPlayerName();
  // "1:05": whole minutes and seconds.
  static std::string MinutesText(float seconds);

  engine::Ref<engine::BarChart> bc;
  engine::Ref<engine::Image> avatarImage;
  engine::Ref<engine::Text> tfPlayerName;
  engine::Ref<engine::Text> tfLeyendPlayerName;
  engine::Ref<engine::Text> tfEndurance;
  engine::Ref<engine::Text> tfPoints;
  engine::Ref<engine::Text> tfHeight;
  engine::Ref<engine::Text> tfAbility;
  engine::Ref<engine::Text> tfExperience;

  AdsInfoStatistics m_datosJsonPlayer;
  BestRecordPF m_datosRecordsCloudScript;
  std::vector<BarAnimatorValues> m_barsAnim;
  bool m_isReady = false;
  bool m_animatingBars = false;

 private:
  void RestartBars();

  std::vector<engine::Color> m_startColors;
  bool m_started = false;
};

}  // namespace zupi
