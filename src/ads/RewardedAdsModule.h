// The reward window of the rewarded videos: shows the reward a backend ad
// placement describes, plays the video when its button is pressed, reports
// each step of the ad to the backend and has the backend grant the reward
// when the video was watched to the end. It also asks whether the daily
// reward that lets a dead hero continue is available. The window pops up by
// itself at most once a session, once its video has loaded; its button
// works only while a video is loaded.
//
// Callbacks only change the visual record; Update applies it, so a frame
// shows what the callbacks of the frame before decided.
#pragma once

#include <nlohmann/json.hpp>

#include "ads/RewardVisualInfo.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/ads/AdNetwork.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace zupi {

class RewardedAdsModule : public engine::Component, public engine::AdLoadListener, public engine::AdShowListener {
  ZUPI_COMPONENT(RewardedAdsModule)
 public:
  static constexpr const char* m_backendAdsAppId = "vizirVivurZupi";
  // What the window says when there is no video to watch.
  static constexpr const char* kNoVideoNotice = "Ahora mismo no hay vídeos. Prueba más tarde.";

  engine::Ref<engine::GameObject> MainPanel;
  // Pictures of catalog items by item id: {"Alubia": "ui/icon_alubia", ...}.
  nlohmann::json imageContainer = nlohmann::json::object();
  engine::Sprite* Diamantitos = nullptr;
  engine::Ref<engine::Button> btnGetReward;
  engine::Ref<engine::Text> HeaderText, RewardDescriptionText, RewardNameText;
  engine::Ref<engine::Image> RewardImage;
  std::string m_rewardAppIdPlacement;
  RewardVisualInfo m_rewadVisualInfo;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SetPlatorm();
  void LoadAd(const std::string& adRewardPlacement);
  void ShowAd();
  void CheckDailyRewardAvailable();
  void RewardCompletedAd_Backend();
  void SendAddActivity(const std::string& adState);
  void MarkAdsAsRejectedInCloudScript();
  // The window's close button.
  void ClosePanel();

  // The backend's answers, public for tests.
  void OnPlacements(const nlohmann::json& answer);
  static void OnDailyPlacements(const nlohmann::json& answer);

  void OnAdLoaded(const std::string& adUnitId) override;
  void OnAdFailedToLoad(const std::string& adUnitId, const std::string& error, const std::string& message) override;
  void OnAdShowStart(const std::string& adUnitId) override;
  void OnAdShowClick(const std::string& adUnitId) override;
  void OnAdShowComplete(const std::string& adUnitId, engine::ShowCompletionState state) override;
  void OnAdShowFailure(const std::string& adUnitId, const std::string& error, const std::string& message) override;

  // How many times ShowAd ran (tests).
  int showsStarted = 0;
  // The window has popped up by itself in this process.
  static inline bool poppedUpThisSession = false;

 private:
  void Apply();
  engine::Sprite* PictureFor(const std::string& assetLink) const;
  bool m_showBound = false;
};

}  // namespace zupi
