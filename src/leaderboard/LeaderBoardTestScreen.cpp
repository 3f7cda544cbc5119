/*
 * Runs the leaderboard's backend reads by hand and prints the answers as text, for developers.
 * Each read first asks Online for a client, which itself prints a note when nobody is logged in;
 * the answer then goes through Raw or Spaced to Show. Show keeps the newest entries in m_entries
 * and rebuilds the output label from them. Update renews the status line when the login state
 * changes and handles the back key.
 */
#include "leaderboard/LeaderBoardTestScreen.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "leaderboard/LeaderBoard.h"
#include "leaderboard/PlayerStatistics.h"
#include "online/Backend.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using P = ProfsAndPrefs;
using engine::backend::Answer;

ZUPI_REGISTER(LeaderBoardTestScreen)
ZUPI_UI_ACTION(LeaderBoardTestScreen, ReadTop)
ZUPI_UI_ACTION(LeaderBoardTestScreen, ReadAround)
ZUPI_UI_ACTION(LeaderBoardTestScreen, ReadAdsData)
ZUPI_UI_ACTION(LeaderBoardTestScreen, ReadBestRecords)
ZUPI_UI_ACTION(LeaderBoardTestScreen, ReadAll)
ZUPI_UI_ACTION(LeaderBoardTestScreen, ClearOutput)
ZUPI_UI_ACTION(LeaderBoardTestScreen, GoToMainMenu)

void LeaderBoardTestScreen::Fields(engine::FieldList& f) {
  f("status", &LeaderBoardTestScreen::status)("output", &LeaderBoardTestScreen::output)(
      "maxCharsPerAnswer", &LeaderBoardTestScreen::maxCharsPerAnswer);
}

void LeaderBoardTestScreen::Start() { ShowStatus(); }

void LeaderBoardTestScreen::ShowStatus() {
  if (!status) return;
  // Remembers the state now on the label, for Update to compare with. Only a change of login
  // renews the line; a lost connection alone does not.
  m_shownLogin = P::m_isLoginOk;
  std::string server = engine::backend::Connection::serverAddress();
  status->SetPlainText(std::string(P::m_isLoginOk ? "Sesión: " + P::LoginBackendId : "Sin sesión") +
                       (P::IsInternetConected() ? "" : " · sin conexión") + " · " +
                       (server.empty() ? "servicio local" : server));
}

void LeaderBoardTestScreen::Update() {
  if (m_shownLogin != P::m_isLoginOk) ShowStatus();  // the login ends after the scene starts
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) GoToMainMenu();
}

// Reports the missing login under the name of the call, so callers need only return on nullptr.
engine::backend::Client* LeaderBoardTestScreen::Online(const std::string& call) {
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c) Show(call, "(sin sesión: la llamada no se hace)");
  return c;
}

namespace {

// Compact JSON with a blank after each separator outside strings, so long
// answers wrap on the screen.
std::string Spaced(const nlohmann::json& j) {
  std::string in = j.dump(), out;
  bool inString = false, escaped = false;
  // Walks the text byte by byte and tracks whether it is inside a string, because commas and
  // colons there belong to the value. {"a":"x,y","b":1} becomes {"a": "x,y", "b": 1}.
  for (char ch : in) {
    out += ch;
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string. After a double backslash the flag is clear again and a following quote does end
      // it.
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == ',' || ch == ':') {
      out += ' ';
    }
  }
  return out;
}

// The answer as the screen shows it: the record, or the error report.
std::string Raw(const Answer& a) { return a.ok ? Spaced(a.data) : "ERROR " + Backend::ErrorReport(a); }

}  // namespace

void LeaderBoardTestScreen::ReadTop() {
  engine::backend::Client* c = Online("top");
  if (!c) return;
  engine::Ref<LeaderBoardTestScreen> self(this);
  // Uses the board name and row count of LeaderBoard, so the text shows what that scene receives
  // for its main board.
  c->ReadLeaderboard(LeaderBoard::kLeaderboardName, 0, LeaderBoard::m_nMaxValues, [self](const Answer& a) {
    if (self) self->Show("top", Raw(a));
  });
}

void LeaderBoardTestScreen::ReadAround() {
  engine::backend::Client* c = Online("around");
  if (!c) return;
  engine::Ref<LeaderBoardTestScreen> self(this);
  c->ReadLeaderboardAround(LeaderBoard::kLeaderboardName, LeaderBoard::kAroundPlayer, [self](const Answer& a) {
    if (self) self->Show("around", Raw(a));
  });
}

void LeaderBoardTestScreen::ReadAdsData() {
  engine::backend::Client* c = Online(PlayerStatistics::kAdsDataKey);
  if (!c) return;
  engine::Ref<LeaderBoardTestScreen> self(this);
  c->ReadPlayerData({PlayerStatistics::kAdsDataKey}, [self](const Answer& a) {
    if (!self) return;
    // The value is JSON text; shown as the record it holds, so it wraps like the rest.
    Answer shown = a;
    // Works on the copy, as the answer itself is const. A failed answer skips this and is shown as
    // its error report.
    if (shown.ok && shown.data.contains("data") && shown.data["data"].contains(PlayerStatistics::kAdsDataKey)) {
      nlohmann::json& value = shown.data["data"][PlayerStatistics::kAdsDataKey];
      if (value.is_string()) {
        // With exceptions switched off, text that is not valid JSON gives a discarded value, and
        // the original string is shown instead.
        nlohmann::json parsed = nlohmann::json::parse(value.get<std::string>(), nullptr, false);
        if (!parsed.is_discarded()) value = parsed;
      }
    }
    self->Show(PlayerStatistics::kAdsDataKey, Raw(shown));
  });
}

void LeaderBoardTestScreen::ReadBestRecords() {
  // Serves only as the login check; the call itself goes through Backend, not through the client
  // returned.
  if (!Online(PlayerStatistics::kBestRecordsFunction)) return;
  engine::Ref<LeaderBoardTestScreen> self(this);
  Backend::ExecuteCloudScript(
      PlayerStatistics::kBestRecordsFunction, nlohmann::json::object(),
      [self](const nlohmann::json& answer) {
        if (self) self->Show(PlayerStatistics::kBestRecordsFunction, Spaced(answer));
      },
      [self](const std::string& error) {
        if (self) self->Show(PlayerStatistics::kBestRecordsFunction, "ERROR " + error);
      });
}

// No read waits for the one before it, so the entries stand in the order the answers arrive. All
// four fit within the six that Show keeps.
void LeaderBoardTestScreen::ReadAll() {
  ReadTop();
  ReadAround();
  ReadAdsData();
  ReadBestRecords();
}

void LeaderBoardTestScreen::ClearOutput() {
  m_entries.clear();
  if (!output) return;
  output->SetText("");
  // The height must be reset here because Show only ever makes the label taller.
  if (auto* rt = output->GetComponent<engine::RectTransform>()) rt->sizeDelta.y = 0;
}

void LeaderBoardTestScreen::Show(const std::string& call, const std::string& answer) {
  // Only the screen gets the shortened text; the log line below carries the whole answer.
  std::string shown = answer.size() > static_cast<size_t>(maxCharsPerAnswer)
                          ? answer.substr(0, static_cast<size_t>(maxCharsPerAnswer)) + "…"
                          : answer;
  m_entries.push_back(call + ": " + shown);
  engine::Debug::Log("LeaderTest " + call + ": " + answer);
  // Only the newest answers fit on the screen.
  while (m_entries.size() > 6) m_entries.erase(m_entries.begin());
  std::string text;
  for (const std::string& e : m_entries) text += (text.empty() ? "" : "\n\n") + e;
  // Without a label the entries and the log are still kept.
  if (!output) return;
  // The text must be set before its preferred height is read below. The label never shrinks there:
  // at a height of 500, a text that needs 300 + 12 leaves it at 500 until ClearOutput.
  output->SetPlainText(text);
  // The label is the content of a scroll view: as tall as its text.
  if (auto* rt = output->GetComponent<engine::RectTransform>())
    rt->sizeDelta.y = std::max(rt->sizeDelta.y, output->preferredHeight() + 12);
}

void LeaderBoardTestScreen::GoToMainMenu() {
  if (SoundManager* s = SoundManager::OnMainCamera()) s->PlayBackSound();
  engine::SceneManager::LoadScene("MainMenu");
}

}  // namespace zupi
