// LeaderBoardTestScreen: the developers' screen of the leaderboard and
// statistics calls ("LeaderTestScene", opened with --scene). Each button runs
// one of the calls the leaderboard scene makes (top of the board, the rows
// around the player, the player's "adsData", the best records) and the
// screen shows the raw answer or error of each, newest last. "Todo" runs the
// four at once. Nothing is interpreted, so what the service answers can be
// checked by eye against what the leaderboard shows.
//
// Lifecycle: answers arriving after the scene is gone are dropped.
#pragma once

#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/backend/Connection.h"

namespace engine {
class Text;
}

namespace zupi {

class LeaderBoardTestScreen : public engine::Component {
  ZUPI_COMPONENT(LeaderBoardTestScreen)
 public:
  static void Fields(engine::FieldList& f);

  void Start() override;
  void Update() override;

  void ReadTop();
  void ReadAround();
  void ReadAdsData();
  void ReadBestRecords();
  void ReadAll();
  void ClearOutput();
  void GoToMainMenu();

  // The answers shown, oldest first ("name: answer").
  const std::vector<std::string>& entries() const { return m_entries; }

  engine::Ref<engine::Text> status;
  engine::Ref<engine::Text> output;
  int maxCharsPerAnswer = 700;

 private:
  void Show(const std::string& call, const std::string& answer);
  void ShowStatus();
  // The client when logged in; otherwise none, and the screen says the call was not made.
  engine::backend::Client* Online(const std::string& call);

  std::vector<std::string> m_entries;
  bool m_shownLogin = false;
};

}  // namespace zupi
