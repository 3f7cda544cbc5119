// LeaderBoard: the leaderboard scene ("LeaderScene"). At start it empties the
// row list and, when logged in and online, reads the top 40 of the board
// "MainVizirVivurZupiLeaderBoard" with names and avatars, one row each. When
// the player is not among them, the rows around the player follow a
// separator row (only those ranked 41 and below, so no row shows twice).
// The view is scrolled so that the player's row sits in its middle. When the
// player has statistics ("adsData") the statistics button appears and
// pulses; it opens the statistics panel.
//
// Two tabs choose the board: "General" (the all-time board) and "Reto del
// día", today's challenge board (the UTC day's "daily.<date>"), which shows
// the same way. An answer for the board no longer shown is dropped.
//
// Offline or not logged in: one error line, no rows, no statistics button;
// the back button and the back key (Escape, the phone's back button) still
// return to "MainMenu". The back key first closes the statistics panel.
//
// Lifecycle: everything starts in Start; backend answers arrive on the main
// thread and are dropped when the scene is gone (the callbacks hold a Ref).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "leaderboard/LeaderBoardItemVisual.h"
#include "platform/Fields.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace zupi {

class PlayerStatistics;

class LeaderBoard : public engine::Component {
  ZUPI_COMPONENT(LeaderBoard)
 public:
  static void Fields(engine::FieldList& f);

  void Start() override;
  void Update() override;

  void GoToMainMenu();
  void GetGameLeaderBoard();
  void DownloadStatData();
  void MoveToPlayer(LeaderBoardItemVisual* row);
  void ShowMainBoard();
  void ShowDailyBoard();
  // The statistic of the board on show.
  const std::string& statistic() const { return m_statistic; }
  void ShowStatisticsPanel();
  void HideStatisticsPanel();

  // Backend answers: the "rows" of a leaderboard read.
  void OnLeaderBoardGet(const nlohmann::json& rows);
  void MatchLeaderboard(const nlohmann::json& rows);
  void OnError(const std::string& details);

  static constexpr const char* kLeaderboardName = "MainVizirVivurZupiLeaderBoard";
  static constexpr int m_nMaxValues = 40;
  static constexpr int kAroundPlayer = 15;

  engine::Ref<engine::GameObject> LeaderBoardScrollable;
  engine::Ref<LeaderBoardItemVisual> PrefabLeaderBoardItem;
  engine::Ref<engine::ScrollRect> ScrollRectGO;
  engine::Ref<engine::RectTransform> RectangleTransform;
  engine::Ref<engine::GameObject> StatisticsPanel;
  engine::Ref<engine::GameObject> StatisticsButton;
  // Shown instead of the rows when the board cannot be read (offline).
  engine::Ref<engine::GameObject> OfflineNotice;
  // Shown when the board has no rows yet (nobody has played).
  engine::Ref<engine::GameObject> EmptyNotice;
  engine::Ref<engine::GameObject> DailyEmptyNotice;
  // The tab buttons; the one of the board on show is not interactable.
  engine::Ref<engine::GameObject> MainTab;
  engine::Ref<engine::GameObject> DailyTab;

  // The rows made so far, in order (tests, the developer screen).
  const std::vector<engine::Ref<LeaderBoardItemVisual>>& rows() const { return m_rows; }
  LeaderBoardItemVisual* playerRow() const { return m_playerRow.get(); }

 private:
  LeaderBoardItemVisual* AddRow(int position, const std::string& name, int points, const std::string& avatar,
                                bool isPlayer);
  void TakeAvatarForStatistics(LeaderBoardItemVisual* row);
  void ClearRows();
  void ShowBoard(const std::string& statistic);
  void MarkTabs();
  bool Daily() const { return m_statistic != kLeaderboardName; }

  std::string m_statistic = kLeaderboardName;

  std::vector<engine::Ref<LeaderBoardItemVisual>> m_rows;
  engine::Ref<LeaderBoardItemVisual> m_playerRow;
};

}  // namespace zupi
