/*
 * Fills a scrolling list with the rows of one board and centres it on the player's row. Start and
 * the tab actions clear the list and ask the backend for the top rows; OnLeaderBoardGet builds
 * them and, when the player is not among them, asks for the rows around the player, which
 * MatchLeaderboard appends. m_statistic names the board on show, and each board request remembers
 * the name it was sent for, so late answers can be told apart. The statistics button depends on a
 * separate read that Start sends once.
 */
#include "leaderboard/LeaderBoard.h"

#include <algorithm>
#include <limits>

#include "DailyChallenge.h"
#include "audio/SoundManager.h"
#include "leaderboard/LeaderBoardItemVisual.h"
#include "leaderboard/PlayerStatistics.h"
#include "online/Backend.h"
#include "online/BoardNames.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"
#include "profile/DailyRun.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using P = ProfsAndPrefs;
using engine::backend::Answer;

ZUPI_REGISTER(LeaderBoard)
ZUPI_UI_ACTION(LeaderBoard, GoToMainMenu)
ZUPI_UI_ACTION(LeaderBoard, ShowMainBoard)
ZUPI_UI_ACTION(LeaderBoard, ShowDailyBoard)
ZUPI_UI_ACTION(LeaderBoard, ShowStatisticsPanel)
ZUPI_UI_ACTION(LeaderBoard, HideStatisticsPanel)

void LeaderBoard::Fields(engine::FieldList& f) {
  f("LeaderBoardScrollable", &LeaderBoard::LeaderBoardScrollable)(
      "PrefabLeaderBoardItem", &LeaderBoard::PrefabLeaderBoardItem)("ScrollRectGO", &LeaderBoard::ScrollRectGO)(
      "RectangleTransform", &LeaderBoard::RectangleTransform)("StatisticsPanel", &LeaderBoard::StatisticsPanel)(
      "StatisticsButton", &LeaderBoard::StatisticsButton)("OfflineNotice", &LeaderBoard::OfflineNotice)(
      "EmptyNotice", &LeaderBoard::EmptyNotice)("DailyEmptyNotice", &LeaderBoard::DailyEmptyNotice)(
      "MainTab", &LeaderBoard::MainTab)("DailyTab", &LeaderBoard::DailyTab);
}

namespace {

// A missing key or a value that is not a string reads as empty, so a row without an avatar needs
// no special case.
std::string Text(const nlohmann::json& row, const char* key) {
  auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Missing or non-numeric reads as 0. The clamp works on the double, before the cast, since casting
// a value outside int is undefined.
int Number(const nlohmann::json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return 0;
  double v = it->get<double>();
  return static_cast<int>(
      std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// The check for an empty login id matters: Text gives an empty string for a row without
// "playerId", and without the check such a row would pass for the player's.
bool IsPlayer(const nlohmann::json& row) {
  return !P::LoginBackendId.empty() && Text(row, "playerId") == P::LoginBackendId;
}

}  // namespace

void LeaderBoard::Start() {
  ClearRows();
  MarkTabs();
  if (P::m_isLoginOk && P::IsInternetConected()) {
    GetGameLeaderBoard();
    DownloadStatData();
  } else {
    engine::Debug::LogError("LB: not login or no internet conection, return to MainMenu");
    if (OfflineNotice) OfflineNotice->SetActive(true);
  }
  // Done on both paths, so the panel starts closed even when the scene has it active.
  if (StatisticsPanel) StatisticsPanel->SetActive(false);
}

void LeaderBoard::Update() {
  using engine::Input;
  using engine::KeyCode;
  // Home and Menu count as the back key on mobile platforms only; Escape counts everywhere.
  bool back = Input::GetKeyDown(KeyCode::Escape) ||
              (Input::isMobilePlatform() && (Input::GetKeyDown(KeyCode::Home) || Input::GetKeyDown(KeyCode::Menu)));
  if (!back) return;
  if (StatisticsPanel && StatisticsPanel->activeSelf())
    HideStatisticsPanel();
  else
    GoToMainMenu();
}

void LeaderBoard::GoToMainMenu() {
  if (SoundManager* s = SoundManager::OnMainCamera()) s->PlayBackSound();
  engine::SceneManager::LoadScene("MainMenu");
}

void LeaderBoard::ShowMainBoard() { ShowBoard(kLeaderboardName); }

// The day is taken at the moment of the call and kept in m_statistic. A board left open past
// midnight UTC goes on showing the day it was opened for until this runs again.
void LeaderBoard::ShowDailyBoard() { ShowBoard(backend::DailyBoardName(DailyRun::TodayUtc())); }

void LeaderBoard::ShowBoard(const std::string& statistic) {
  if (SoundManager* s = SoundManager::OnMainCamera()) s->PlaySelectSound();
  // Must come before MarkTabs and GetGameLeaderBoard, which both read it. From here on an answer
  // still under way for the previous board no longer matches and is dropped.
  m_statistic = statistic;
  ClearRows();
  MarkTabs();
  // Both notices go away until the new answer tells whether the board is empty.
  if (EmptyNotice) EmptyNotice->SetActive(false);
  if (DailyEmptyNotice) DailyEmptyNotice->SetActive(false);
  if (P::m_isLoginOk && P::IsInternetConected()) GetGameLeaderBoard();
}

// Removes every child of the list object, including any the scene itself put there, and forgets
// the references so that rows() and playerRow() start afresh.
void LeaderBoard::ClearRows() {
  if (engine::GameObject* list = LeaderBoardScrollable.get()) {
    for (engine::GameObject* child : list->children()) engine::Destroy(child);
  }
  m_rows.clear();
  m_playerRow = {};
}

// Shows which board is open by making its tab not interactable, which also keeps that tab from
// asking for the same board again. A tab that is unset or has no Selectable is skipped.
void LeaderBoard::MarkTabs() {
  auto mark = [](const engine::Ref<engine::GameObject>& tab, bool shown) {
    if (engine::GameObject* go = tab.get())
      if (auto* s = go->GetComponent<engine::Selectable>()) s->interactable = !shown;
  };
  mark(MainTab, !Daily());
  mark(DailyTab, Daily());
}

void LeaderBoard::ShowStatisticsPanel() {
  if (SoundManager* s = SoundManager::OnMainCamera()) s->PlaySelectSound();
  if (StatisticsPanel) StatisticsPanel->SetActive(true);
}

void LeaderBoard::HideStatisticsPanel() {
  if (SoundManager* s = SoundManager::OnMainCamera()) s->PlayBackSound();
  if (StatisticsPanel) StatisticsPanel->SetActive(false);
}

// ---- the board ------------------------------------------------------------------------

void LeaderBoard::GetGameLeaderBoard() {
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c) return;
  engine::Ref<LeaderBoard> self(this);
  // The board name is copied into the callback because m_statistic may change before the answer
  // comes. If the daily tab is tapped while the main board is being read, asked holds the main
  // name, m_statistic the daily one, and the answer is ignored.
  c->ReadLeaderboard(m_statistic, 0, m_nMaxValues, [self, asked = m_statistic](const Answer& a) {
    if (!self || self->m_statistic != asked) return;
    // An answer without "rows" counts as an empty board, so the notice for an empty board appears.
    if (a.ok)
      self->OnLeaderBoardGet(a.data.value("rows", nlohmann::json::array()));
    else
      self->OnError(Backend::ErrorReport(a));
  });
}

LeaderBoardItemVisual* LeaderBoard::AddRow(int position, const std::string& name, int points, const std::string& avatar,
                                           bool isPlayer) {
  // Without a template or a list no row is made and nullptr comes back; callers check for it
  // before using the row.
  if (!PrefabLeaderBoardItem || !LeaderBoardScrollable) return nullptr;
  LeaderBoardItemVisual* row = engine::Instantiate(PrefabLeaderBoardItem.get(), LeaderBoardScrollable.get());
  if (!row) return nullptr;
  row->SetData(position, name, points, avatar, isPlayer);
  m_rows.emplace_back(row);
  return row;
}

void LeaderBoard::TakeAvatarForStatistics(LeaderBoardItemVisual* row) {
  if (!StatisticsPanel || !row) return;
  PlayerStatistics* stats = StatisticsPanel->GetComponentInChildren<PlayerStatistics>(true);
  if (!stats || !stats->avatarImage) return;
  // Relies on AddRow having filled the row already, since the sprite copied is the one SetData
  // left there: the player's picture, or the template's own when the avatar id is unknown.
  stats->avatarImage->color = engine::Color::White();
  if (row->ProfileImg) stats->avatarImage->sprite = row->ProfileImg->sprite;
}

void LeaderBoard::OnLeaderBoardGet(const nlohmann::json& rows) {
  if (!rows.is_array()) return;
  if (EmptyNotice) EmptyNotice->SetActive(rows.empty() && !Daily());
  if (DailyEmptyNotice) DailyEmptyNotice->SetActive(rows.empty() && Daily());
  LeaderBoardItemVisual* mine = nullptr;
  for (const nlohmann::json& entry : rows) {
    bool isPlayer = IsPlayer(entry);
    // The backend counts positions from 0 and the rows show ranks from 1, so position 0 becomes
    // rank 1. This also keeps 0 free for the separator row.
    LeaderBoardItemVisual* row = AddRow(Number(entry, "position") + 1, BoardName(entry), Number(entry, "value"),
                                        Text(entry, "avatarUrl"), isPlayer);
    if (isPlayer && row) {
      TakeAvatarForStatistics(row);
      mine = row;
      m_playerRow = engine::Ref<LeaderBoardItemVisual>(row);
    }
  }
  // The second read is needed only when the player is missing from the top rows. If more rows than
  // asked for came without the player, mine is null and MoveToPlayer returns at once.
  if (mine || rows.size() > static_cast<size_t>(m_nMaxValues)) {
    MoveToPlayer(mine);
    return;
  }
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c) return;
  engine::Ref<LeaderBoard> self(this);
  c->ReadLeaderboardAround(m_statistic, kAroundPlayer, [self, asked = m_statistic](const Answer& a) {
    if (!self || self->m_statistic != asked) return;
    if (a.ok)
      self->MatchLeaderboard(a.data.value("rows", nlohmann::json::array()));
    else
      self->OnError(Backend::ErrorReport(a));
  });
}

void LeaderBoard::MatchLeaderboard(const nlohmann::json& rows) {
  if (!rows.is_array()) return;
  // Checked before anything is added, so that an answer without the player leaves no separator at
  // the end of the list.
  bool hasPlayer = std::any_of(rows.begin(), rows.end(), IsPlayer);
  if (!hasPlayer) return;
  // Zero and empty in all four values is what SetData takes for the separator.
  AddRow(0, "", 0, "", false);
  LeaderBoardItemVisual* mine = nullptr;
  for (const nlohmann::json& entry : rows) {
    int position = Number(entry, "position");
    // Positions count from 0, so 39 is rank 40 and already listed, while 40 is rank 41 and is
    // added. For rows at positions 38 to 52 the first two are skipped.
    if (position < m_nMaxValues) continue;  // already among the top rows
    bool isPlayer = IsPlayer(entry);
    LeaderBoardItemVisual* row =
        AddRow(position + 1, BoardName(entry), Number(entry, "value"), Text(entry, "avatarUrl"), isPlayer);
    if (isPlayer && row) {
      TakeAvatarForStatistics(row);
      mine = row;
      m_playerRow = engine::Ref<LeaderBoardItemVisual>(row);
    }
  }
  MoveToPlayer(mine);
}

void LeaderBoard::MoveToPlayer(LeaderBoardItemVisual* row) {
  if (!row || !ScrollRectGO || !RectangleTransform) return;
  // The rows were only just created; the layout has to be brought up to date before their
  // positions are read, or the scroll would be worked out from old places.
  engine::Canvas::ForceUpdateCanvases();
  engine::RectTransform* view = ScrollRectGO->GetComponent<engine::RectTransform>();
  if (!view) return;
  engine::Transform& space = view->transform();
  // Content and row are both converted to the view's local space, so their difference can be used
  // as an offset whatever the scale of the canvas.
  engine::Vector3 content = space.InverseTransformPoint(RectangleTransform->transform().position());
  // The row's middle, whatever its pivot, is what goes to the middle of the view.
  engine::Vector3 target = space.InverseTransformPoint(row->transform().position());
  if (auto* rowRect = row->GetComponent<engine::RectTransform>()) {
    engine::Rect r = rowRect->rect();
    target = space.InverseTransformPoint(row->transform().TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0}));
  }
  float halfView = view->rect().height * 0.5f;
  // Lifts the content by the row's distance below it, less half the view. With content.y 0,
  // target.y -900 and a view 600 high, y becomes 0 + 900 - 300 = 600.
  RectangleTransform->anchoredPosition = {content.x - target.x, content.y - target.y - halfView};
  // Leftover scroll speed would otherwise carry the content away from the place just set.
  ScrollRectGO->StopMovement();
}

// Only logs; rows already on show stay as they are.
void LeaderBoard::OnError(const std::string& details) { engine::Debug::LogError("LeaderBoard Error: " + details); }

// ---- statistics -------------------------------------------------------------------------

void LeaderBoard::DownloadStatData() {
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c) return;
  engine::Ref<LeaderBoard> self(this);
  c->ReadPlayerData({PlayerStatistics::kAdsDataKey}, [self](const Answer& a) {
    if (!self) return;
    if (!a.ok) {
      engine::Debug::Log("Got error retrieving user data:");
      engine::Debug::Log(Backend::ErrorReport(a));
      return;
    }
    const nlohmann::json data = a.data.value("data", nlohmann::json::object());
    // The presence of the key is enough to offer the button; its value is not parsed here. On an
    // error or a missing key the button stays as the scene has it.
    if (!data.is_object() || !data.contains(PlayerStatistics::kAdsDataKey)) return;
    if (engine::GameObject* button = self->StatisticsButton.get()) {
      button->SetActive(true);
      if (auto* s = button->GetComponent<engine::Selectable>()) s->interactable = true;
      // Looked up by name, so this code needs no header of that component; a button without it
      // simply does not pulse.
      if (engine::Component* pulse = button->GetComponentByName("Heartbeat")) pulse->SetEnabled(true);
    }
  });
}

}  // namespace zupi
