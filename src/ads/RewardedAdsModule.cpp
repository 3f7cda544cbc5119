/*
 * Runs the rewarded-video window: it reads a placement from the backend, loads a video, shows it
 * on a press and claims the reward when it was watched to the end. Network and backend callbacks
 * mostly write to m_rewadVisualInfo, and Update copies that record to the widgets once it is
 * marked changed. The grant takes the same path, as a flag raised by the completion callback and
 * consumed by Update. A separate daily check shares the placement reading but only stores its
 * result in ProfsAndPrefs.
 */
#include "ads/RewardedAdsModule.h"

#include "online/Backend.h"
#include "online/ProfileSync.h"
#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

using nlohmann::json;
using P = ProfsAndPrefs;

void Log(const std::string& s) { engine::Debug::Log(s); }

// A missing key and a value that is not text both give an empty string, which is what the callers
// test for.
std::string Str(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A placement's own wording, in English when the game speaks it and the service gave one.
std::string InTheGamesLanguage(const json& placement, const std::string& key) {
  // The English text sits under the same key with a suffix: rewardName becomes rewardNameEnglish.
  // In Spanish, or when that text is missing, the plain key is used.
  std::string english = engine::Texts::spanish() ? "" : Str(placement, (key + "English").c_str());
  return english.empty() ? Str(placement, key.c_str()) : english;
}

// The first placement of an answer, or null.
const json* FirstPlacement(const json& answer) {
  // The pointer returned leads into the answer itself, so it must not be kept after the callback
  // ends.
  auto it = answer.find("placements");
  if (it == answer.end() || !it->is_array() || it->empty() || !(*it)[0].is_object()) return nullptr;
  return &(*it)[0];
}

// Calls done only with a good answer. Without a logged-in client, or on an error, it is not called
// at all and the caller's state stays as it was.
void ReadPlacements(const std::string& placementName, std::function<void(const json&)> done) {
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c) return;
  // The callback is moved into the request because the answer may come after this function has
  // returned.
  c->ReadAdPlacements(RewardedAdsModule::m_backendAdsAppId, placementName,
                      [done = std::move(done)](const engine::backend::Answer& a) {
                        if (!a.ok) {
                          Log(Backend::ErrorReport(a));
                          return;
                        }
                        Log(a.data.dump());
                        done(a.data);
                      });
}

}  // namespace

void RewardedAdsModule::Fields(engine::FieldList& f) {
  f("MainPanel", &RewardedAdsModule::MainPanel)("imageContainer", &RewardedAdsModule::imageContainer)(
      "Diamantitos", &RewardedAdsModule::Diamantitos)("btnGetReward", &RewardedAdsModule::btnGetReward)(
      "HeaderText", &RewardedAdsModule::HeaderText)("RewardDescriptionText", &RewardedAdsModule::RewardDescriptionText)(
      "RewardNameText", &RewardedAdsModule::RewardNameText)("RewardImage", &RewardedAdsModule::RewardImage);
}

void RewardedAdsModule::Start() {
  // A canvas drawn through a camera is tied to the main camera of the moment; other canvas modes
  // are left alone.
  if (auto* canvas = GetComponent<engine::Canvas>();
      canvas && canvas->renderMode == engine::Canvas::RenderMode::ScreenSpaceCamera) {
    if (engine::Camera* cam = engine::Camera::main()) canvas->worldCamera = cam->gameObject();
    canvas->planeDistance = 10;
  }
  SetPlatorm();
  if (MainPanel) MainPanel->SetActive(false);
  m_rewadVisualInfo = RewardVisualInfo{};
  // Apply writes every text from the record, so the header set in the scene is copied in first or
  // the first refresh would blank it.
  m_rewadVisualInfo.Header(HeaderText ? HeaderText->text : std::string());
  m_rewadVisualInfo.ShowPanel(false);
  m_rewadVisualInfo.BtnInteractable(true);
  m_rewadVisualInfo.BtnEnable(true);
}

void RewardedAdsModule::OnDestroy() {
  // The listener added in OnPlacements captures this object, so it must go before the object does.
  if (btnGetReward) btnGetReward->onClick.RemoveListener(this);
}

void RewardedAdsModule::SetPlatorm() {
  // The id is stored in ProfsAndPrefs and not in this object, so all users of that field share the
  // last choice.
  P::adUnitId =
      engine::Input::platform() == engine::RuntimePlatform::IPhonePlayer ? P::iOsAdUnitId : P::androidAdUnitId;
}

void RewardedAdsModule::Update() {
  // However many callbacks changed the record since the last frame, the widgets are written once.
  if (!m_rewadVisualInfo.IsDirty()) return;
  Apply();
  if (m_rewadVisualInfo.grantItem) {
    // Cleared before the request, so a completed video is rewarded once.
    m_rewadVisualInfo.grantItem = false;
    // This marks the record as changed again, so the next frame runs Apply once more and then
    // finds no grant pending.
    m_rewadVisualInfo.BtnEnable(false);
    RewardCompletedAd_Backend();
  }
}

void RewardedAdsModule::Apply() {
  RewardVisualInfo& v = m_rewadVisualInfo;
  // The mark is cleared before the widgets are touched, so a change made while they are being
  // written is kept for the next frame.
  v.IsDirty(false);
  if (MainPanel) MainPanel->SetActive(v.showPanel);
  if (btnGetReward) {
    btnGetReward->gameObject()->SetActive(v.btnEnable);
    btnGetReward->interactable = v.btnInteractable;
  }
  if (HeaderText) HeaderText->SetText(v.header);
  if (RewardDescriptionText) RewardDescriptionText->SetText(v.description);
  if (RewardNameText) RewardNameText->SetText(v.name);
  if (RewardImage) RewardImage->sprite = v.image;
}

// Looks the reward's asset link up in imageContainer to get a sprite name. An empty link, an
// unknown one or a sprite that does not exist falls back to the Diamantitos picture.
engine::Sprite* RewardedAdsModule::PictureFor(const std::string& link) const {
  if (!link.empty() && imageContainer.is_object())
    if (auto it = imageContainer.find(link); it != imageContainer.end() && it->is_string())
      if (engine::SpriteLibrary::Exists(it->get<std::string>()))
        return engine::SpriteLibrary::Get(it->get<std::string>());
  return Diamantitos;
}

// ---- the rewarded video ---------------------------------------------------------------

void RewardedAdsModule::LoadAd(const std::string& adRewardPlacement) {
  m_rewardAppIdPlacement = adRewardPlacement;
  Log("Loading Ad: " + P::adUnitId.value_or(""));
  // The window may be destroyed before the placements arrive, so the callback holds a Ref and
  // tests it.
  engine::Ref<RewardedAdsModule> self(this);
  ReadPlacements(adRewardPlacement, [self](const json& answer) {
    if (RewardedAdsModule* me = self.get()) me->OnPlacements(answer);
  });
}

void RewardedAdsModule::OnPlacements(const json& answer) {
  const json* p = FirstPlacement(answer);
  // An answer without a reward id changes nothing and loads no video, since there would be nothing
  // to claim.
  if (!p || Str(*p, "rewardId").empty()) return;
  RewardVisualInfo& v = m_rewadVisualInfo;
  // Both ids go in before SendAddActivity below, which reads them from the record; the reward
  // request uses them later too.
  v.RewardId(Str(*p, "rewardId"));
  v.PlacementId(Str(*p, "placementId"));
  v.Name(InTheGamesLanguage(*p, "rewardName"));
  v.Description(InTheGamesLanguage(*p, "rewardDescription"));
  v.ImageSprite(PictureFor(Str(*p, "rewardAsset")));
  SendAddActivity("Opened");
  // One press shows one video, however many placement answers came in.
  if (btnGetReward && !m_showBound) {
    btnGetReward->onClick.AddListener(this, [this](const engine::UiArg&) { ShowAd(); });
    m_showBound = true;
  }
  // Pressed before the video is in, the button could only fail.
  v.BtnInteractable(false);
  v.BtnEnable(true);
  // The result comes back through OnAdLoaded, which unlocks the button, or OnAdFailedToLoad, which
  // hides it.
  engine::AdNetwork::Load(P::adUnitId.value_or(""), this);
}

// Closes the panel and locks the button through the record, so both take effect at the next
// Update. The backend is told as soon as the video is requested, without waiting for it to start.
void RewardedAdsModule::ShowAd() {
  ++showsStarted;
  m_rewadVisualInfo.ShowPanel(false);
  m_rewadVisualInfo.BtnInteractable(false);
  m_rewadVisualInfo.BtnEnable(false);
  engine::AdNetwork::Show(P::adUnitId.value_or(""), this);
  Backend::ExecuteCloudScript("adShowed", json::object());
}

void RewardedAdsModule::ClosePanel() { m_rewadVisualInfo.ShowPanel(false); }

// The window pops up by itself once a session, and only with a video to show:
// coming back to the menu after every run it would be in the way.
void RewardedAdsModule::OnAdLoaded(const std::string& unit) {
  Log("Ad Loaded: " + unit);
  // The button is unlocked after every load; only the popping up below is limited to the first
  // one.
  m_rewadVisualInfo.BtnInteractable(true);
  m_rewadVisualInfo.BtnEnable(true);
  if (poppedUpThisSession) return;
  poppedUpThisSession = true;
  m_rewadVisualInfo.ShowPanel(true);
}

// The button is hidden and the notice replaces the reward's description, but the panel is not
// opened for it. No new load is started.
void RewardedAdsModule::OnAdFailedToLoad(const std::string&, const std::string& error, const std::string& message) {
  m_rewadVisualInfo.Description(engine::Tr(kNoVideoNotice));
  m_rewadVisualInfo.BtnInteractable(false);
  m_rewadVisualInfo.BtnEnable(false);
  engine::Debug::LogError("Error loading Ad Unit " + m_rewardAppIdPlacement + ": " + error + " - " + message);
}

void RewardedAdsModule::OnAdShowStart(const std::string& unit) { Log("Ad show start: " + unit); }
void RewardedAdsModule::OnAdShowClick(const std::string& unit) { Log("Ad show click: " + unit); }

void RewardedAdsModule::OnAdShowComplete(const std::string&, engine::ShowCompletionState state) {
  RewardVisualInfo& v = m_rewadVisualInfo;
  v.BtnInteractable(false);
  v.BtnEnable(false);
  v.ShowPanel(true);
  // Each case below sets its own header, so this one lasts only for a state that matches none of
  // them.
  v.Header(engine::Tr("Premio Conseguido!!!"));
  switch (state) {
    case engine::ShowCompletionState::Skipped:
      v.Header(engine::Tr("Vídeo No Finalizado"));
      v.Description("  " + engine::Tr("No has visto el video completo, si quieres ganar el premio no hagas trampas."));
      // A skipped video is reported as Closed and raises no grant; a completed one is reported as
      // End when the reward is requested.
      SendAddActivity("Closed");
      Log("RewardedAds completed Skipped, no reward");
      break;
    case engine::ShowCompletionState::Completed:
      v.Header(engine::Tr("Vídeo COMPLETADO"));
      v.Description("  " + engine::Tr("Completado! El premio es tuyo."));
      // Nothing is requested here: the flag makes the next Update refresh the window and then call
      // RewardCompletedAd_Backend.
      v.GrantItem(true);
      Log("RewardedAds completed Ok, give reward: " + m_rewardAppIdPlacement);
      break;
    case engine::ShowCompletionState::Unknown:
      v.Header(engine::Tr("Error en el proceso."));
      v.Description("  " + engine::Tr("¿Has perdido la conexión durante la retransmisión?"));
      Log("RewardedAds Error!!!");
      break;
  }
}

void RewardedAdsModule::OnAdShowFailure(const std::string& unit, const std::string& error, const std::string& message) {
  Log("Error showing Ad Unit " + unit + ": " + error + " - " + message);
  // ShowAd closed the panel, so it is opened again to carry the message; the button stays hidden
  // as ShowAd left it.
  m_rewadVisualInfo.ShowPanel(true);
  // A video gone before it could be shown is no error to the player.
  if (error == engine::AdErrors::kNotReady || error == engine::AdErrors::kNoFill) {
    m_rewadVisualInfo.Description(engine::Tr(kNoVideoNotice));
    return;
  }
  m_rewadVisualInfo.Description("  " + engine::Tr("Se ha procudido el siguiente error: {}", {error}));
  // The network's own message shows until the next refresh replaces it.
  if (RewardDescriptionText) RewardDescriptionText->SetText(engine::Tr(message));
}

// ---- the backend ----------------------------------------------------------------------

void RewardedAdsModule::RewardCompletedAd_Backend() {
  // The callbacks capture nothing from this object, so they can run after the window is gone. The
  // inventory is downloaded again only when the claim succeeds.
  Backend::RewardAdActivity(
      m_rewadVisualInfo.placementId, m_rewadVisualInfo.rewardId,
      [](const json& r) {
        Log("Resultado: " + r.dump());
        ProfileSync::DownloadPlayerInventoryAsync();
      },
      [](const std::string& e) { Log("Ads error: " + e); });
  // End is sent straight after the claim, without waiting for its answer, so it says the video
  // ended and not that the reward was given.
  SendAddActivity("End");
}

// Reports a stage of the ad for the current placement: Opened when its data arrives, Closed on a
// skip, End after a full view. The answer is only logged.
void RewardedAdsModule::SendAddActivity(const std::string& adState) {
  Backend::ReportAdActivity(
      m_rewadVisualInfo.placementId, m_rewadVisualInfo.rewardId, adState,
      [](const json& r) { Log("Report Ads resutl: " + r.dump()); },
      [](const std::string& e) { Log("Report Ads error: " + e); });
}

void RewardedAdsModule::MarkAdsAsRejectedInCloudScript() { Backend::ExecuteCloudScript("adRejected", json::object()); }

// Asks for the daily placement without loading a video or changing the window. The handler is
// static, so the answer is stored even if this window has gone.
void RewardedAdsModule::CheckDailyRewardAvailable() {
  m_rewardAppIdPlacement = "FirstDeadOfTheDay";
  Log("Loading Ad: " + P::adUnitId.value_or(""));
  ReadPlacements("FirstDeadOfTheDay", &RewardedAdsModule::OnDailyPlacements);
}

void RewardedAdsModule::OnDailyPlacements(const json& answer) {
  // The old offer is cleared first, so an answer with no usable placement leaves no continue and
  // no stale ids behind.
  P::m_canContinueByAds = false;
  P::pfDailyRewardId.clear();
  P::pfDailyRewardPlacementId.clear();
  const json* p = FirstPlacement(answer);
  if (!p || Str(*p, "rewardName").empty()) return;
  auto views = p->find("viewsRemaining");
  bool hasViews = views != p->end() && views->is_number_integer();
  // With viewsRemaining at 2 the continue is offered; at 0, or when the number is missing, it is
  // not, though the ids are still stored.
  P::m_canContinueByAds = hasViews && views->get<int64_t>() > 0;
  P::pfDailyRewardId = Str(*p, "rewardId");
  P::pfDailyRewardPlacementId = Str(*p, "placementId");
  Log("Disponsable: " + (hasViews ? std::to_string(views->get<int64_t>()) : std::string("none")));
}

ZUPI_REGISTER(RewardedAdsModule)
ZUPI_UI_ACTION(RewardedAdsModule, ShowAd)
ZUPI_UI_ACTION(RewardedAdsModule, ClosePanel)
ZUPI_UI_ACTION(RewardedAdsModule, MarkAdsAsRejectedInCloudScript)

}  // namespace zupi
