#include "online/Backend.h"

#include "platform/Log.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

// The transport to the game server arrives with the online screens; until
// the login succeeds every call is skipped and the game plays offline.
void Backend::ExecuteCloudScript(const std::string& functionName, const nlohmann::json&, OnResult, OnError) {
  if (!ProfsAndPrefs::m_isLoginOk) {
    ++skippedOffline;
    return;
  }
  engine::Debug::LogWarning("Backend: no hay transporte para " + functionName);
}

void Backend::RewardAdActivity(const std::string&, const std::string&, OnResult, OnError) {
  if (!ProfsAndPrefs::m_isLoginOk) ++skippedOffline;
}

void Backend::WritePlayerEvent(const std::string&, const nlohmann::json&) {
  if (!ProfsAndPrefs::m_isLoginOk) ++skippedOffline;
}

}  // namespace zupi
