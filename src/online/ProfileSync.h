// The profile's backend-facing half: the profile itself knows no service and
// only calls its hooks (profile/ProfileHooks.h), which this installs when the
// process starts. Loading the profile starts the login, saving a changed name
// pushes it; the Diamantitos balance and the power-up stock are mirrored both
// ways (the inventory read, merged with what the outbox still holds, and the
// power-ups spent in a run; what a run changes of the balance travels through
// the outbox, see OutboxSender). Every call goes through Backend::WhenOnline:
// offline nothing is sent and the local values stay.
#pragma once

#include <memory>

namespace zupi {

class BackendLogin;

class ProfileSync {
 public:
  ProfileSync() = delete;

  // Puts the two hooks in place (done once at start; tests may call it again).
  static void Install();

  // Starts a login unless one has succeeded or is under way.
  static void StartLogin();
  // Sends the profile's name as the display name (a fresh login object's SubmitName).
  static void PushName();

  // Reads the inventory: the mirror is replaced, the power-up counters come
  // from the backend and the balance is the backend's merged with the
  // outbox (ProfsAndPrefs::MergeServiceBalance). Not saved, no notice.
  static void DownloadPlayerInventoryAsync();
  // Sets the backend's balance (which never lowers it); its answer downloads
  // the inventory again. The game's own runs send changes instead.
  static void UpdateDiamantitosToValue(int diamantitosValue);
  // Reads the account's own board row: a best score the service holds above
  // the profile's (another device's, or one a store moved aside lost) becomes
  // the profile's, and is saved.
  static void DownloadBestScore();
  // Consumes at the backend the power-ups spent locally since the last download.
  static void UpdatePowerUpsAfterPlayGame();

  // The login the profile's load started; its answers reach it while it is this one.
  static inline std::shared_ptr<BackendLogin> m_backendLogin;
};

}  // namespace zupi
