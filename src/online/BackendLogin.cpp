/*
 * Logs the device in to the backend and turns the answers into profile state. Login first applies
 * the tuning remembered from earlier title data, then sends the request. OnLoginSuccess asks for
 * the title data, settles which display name wins, sets the login flags and flushes the outbox.
 * OnTitleData checks the version and, if that passes, runs the daily reset, applies and remembers
 * the tuning and starts the player-data reads. The results meet in the static fields of
 * ProfsAndPrefs.
 */
#include "online/BackendLogin.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "online/Backend.h"
#include "online/BackendInventory.h"
#include "online/LocalAccountRecord.h"
#include "online/LogrosSync.h"
#include "online/OutboxSender.h"
#include "online/ProfileSync.h"
#include "online/TitleDataCache.h"
#include "platform/Log.h"
#include "platform/SystemInfo.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

using nlohmann::json;
using P = ProfsAndPrefs;

// Empty pieces are kept: "1..2" gives three pieces, the middle one empty. For the last piece dot
// is npos, so the count is far too large and substr cuts it to the end of the text.
std::vector<std::string> SplitDots(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find('.', start);
    out.push_back(s.substr(start, dot - start));
    if (dot == std::string::npos) return out;
    start = dot + 1;
  }
}

// The whole text must be one number that fits: "12b", " 12" and "+12" fail, while "-3" passes. Use
// v only after true, since "12b" still stores 12 in it.
bool ReadInt(const std::string& s, long long& v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(blanks);
  return s.substr(a, b - a + 1);
}

// A field that is absent or of another type leaves its default, so one odd field does not spoil
// the record. Numbers go through double and lose their fraction: 72.9 reads as 72.
template <class T>
void Read(const json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) out = it->get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    if (it->is_number()) out = static_cast<int>(it->get<double>());
  } else {
    if (it->is_string()) out = it->get<std::string>();
  }
}

}  // namespace

bool InitialUserData::Parse(const std::string& text, InitialUserData& d) {
  // Bad text gives a discarded value instead of an exception, and that is no object either, so one
  // test covers both. The record is cleared only afterwards: a failed Parse leaves it untouched.
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  d = {};
  Read(j, "initialDiamantitos", d.initialDiamantitos);
  Read(j, "showOnLanding", d.showOnLanding);
  Read(j, "showTutorial", d.showTutorial);
  Read(j, "minVersion", d.minVersion);
  Read(j, "ads_FirstDayDead", d.ads_FirstDayDead);
  Read(j, "ads_After5Plays", d.ads_After5Plays);
  Read(j, "ads_Adventure", d.ads_Adventure);
  Read(j, "sky_BeginNightMeters", d.sky_BeginNightMeters);
  Read(j, "sky_EndNightMeters", d.sky_EndNightMeters);
  Read(j, "min_DiamantitosTimeBetween", d.min_DiamantitosTimeBetween);
  Read(j, "max_DiamantitosTimeBetween", d.max_DiamantitosTimeBetween);
  Read(j, "min_EnemiesProb", d.min_EnemiesProb);
  Read(j, "max_EnemiesProb", d.max_EnemiesProb);
  return true;
}

// ---- in a scene ---------------------------------------------------------------------

void BackendLogin::Start() { Login(); }

void BackendLogin::OnEnable() { BackendInventory::AsyncDownloadInventoryItems(); }

// ---- login ----------------------------------------------------------------------------

void BackendLogin::Login() {
  ApplyRememberedTuning();
  engine::backend::Client* c = Backend::Client();
  // A made-up answer takes the normal failure path, so the login flags are cleared without a
  // connection too.
  if (!c) {
    engine::backend::Answer none;
    none.error.name = "NoConnection";
    none.error.message = "the game has no backend connection";
    OnLoginFailure(none);
    return;
  }
  // The login outlives any scene: the answer reaches the profile's instance
  // only while that instance is still the one the profile holds.
  engine::Ref<BackendLogin> self(this);
  // When this is the instance ProfileSync holds, the callback shares its ownership, which keeps it
  // alive until the answer. Any other instance leaves keep null and is reached through self, which
  // must be tested because the instance may be gone by then.
  std::shared_ptr<BackendLogin> keep =
      ProfileSync::m_backendLogin.get() == this ? ProfileSync::m_backendLogin : nullptr;
  if (auto account = LocalAccountRecord::FromProfile()) c->OfferLocalAccount(*account);
  // An id this start could not keep would leave behind an account that no
  // later start reaches: such a start only logs in to one that exists.
  const bool createAccount = engine::SystemInfo::deviceIdentifierKept();
  c->Login(engine::SystemInfo::deviceUniqueIdentifier(), createAccount, true,
           [self, keep](const engine::backend::Answer& a) {
             BackendLogin* me = keep ? keep.get() : self.get();
             if (!me) return;
             if (a.ok)
               me->OnLoginSuccess(a.data);
             else
               me->OnLoginFailure(a);
           });
}

void BackendLogin::OnLoginSuccess(const json& answer) {
  engine::Debug::Log("OnLoginSuccess!");
  if (engine::backend::Client* c = Backend::Client()) {
    engine::Ref<BackendLogin> self(this);
    std::shared_ptr<BackendLogin> keep =
        ProfileSync::m_backendLogin.get() == this ? ProfileSync::m_backendLogin : nullptr;
    c->ReadTitleData({"InitialUserData"}, [self, keep](const engine::backend::Answer& a) {
      BackendLogin* me = keep ? keep.get() : self.get();
      if (me && a.ok) me->OnTitleData(a.data);
    });
  }
  // The service's display name wins when it has one. Otherwise a local name that is not blank
  // stays and is sent below, and a blank one is cleared. An answer without a profile object leaves
  // the name alone.
  bool pushLocalName = false;
  if (auto it = answer.find("profile"); it != answer.end() && it->is_object()) {
    const json& profile = *it;
    auto name = profile.find("displayName");
    if (name != profile.end() && name->is_string() && !name->get<std::string>().empty())
      P::playerName = name->get<std::string>();
    else if (P::playerName && !Trim(*P::playerName).empty())
      pushLocalName = true;  // a new account takes the name this device already gave the player
    else
      P::playerName.reset();
    auto id = profile.find("playerId");
    if (id != profile.end() && id->is_string()) P::playerId = id->get<std::string>();
  }
  // Set before the calls below: Flush reads m_isLoginOk to decide whether a waiting run opening
  // goes out ahead of the outbox.
  P::m_isLoginOk = true;
  P::LoginBackendId = answer.value("playerId", std::string());
  P::attemptingToLogin = false;
  if (pushLocalName) SubmitName();
  OutboxSender::Flush();
}

void BackendLogin::OnLoginFailure(const engine::backend::Answer& error) {
  engine::Debug::LogWarning("Something went wrong with your first API call.  :(");
  engine::Debug::LogError("Here's some debug information:");
  engine::Debug::LogError(Backend::ErrorReport(error));
  P::m_isLoginOk = false;
  P::attemptingToLogin = false;
}

// ---- title data ------------------------------------------------------------------------

std::optional<bool> BackendLogin::IsOlderThanMinimum(const std::string& installed, const std::string& minimum) {
  std::vector<std::string> a = SplitDots(installed), b = SplitDots(minimum);
  std::vector<long long> mine, least;
  for (const std::string& s : a) {
    long long v;
    if (!ReadInt(s, v)) return std::nullopt;
    mine.push_back(v);
  }
  for (const std::string& s : b) {
    long long v;
    if (!ReadInt(s, v)) return std::nullopt;
    least.push_back(v);
  }
  size_t n = std::min(mine.size(), least.size());
  // The bound i + 1 < n skips the last common piece: "2.4.1" against "2.5.0" is older because 4 <
  // 5, but "2.4.1" against "2.4.9" is not. With one common piece nothing is compared and the
  // answer is false.
  for (size_t i = 0; i + 1 < n; ++i)
    if (mine[i] != least[i]) return mine[i] < least[i];
  return false;
}

std::string BackendLogin::InstalledVersion() { return installedVersionOverride.value_or(ZUPI_APP_VERSION); }

// A pair is replaced whole, so a received bound is never mixed with a fallback: (0, 90) with
// fallbacks 10 and 60 gives (10, 60). Equal bounds fall back too.
std::pair<int, int> BackendLogin::TuningPair(int first, int second, int fallbackFirst, int fallbackSecond) {
  if (0 < first && first < second) return {first, second};
  return {fallbackFirst, fallbackSecond};
}

void BackendLogin::OnTitleData(const json& answer) {
  auto data = answer.find("data");
  if (data == answer.end() || !data->is_object()) return;
  auto raw = data->find("InitialUserData");
  if (raw == data->end() || !raw->is_string()) return;
  const std::string text = raw->get<std::string>();
  engine::Debug::Log("Title data Info (common to all players): " + text);
  InitialUserData d;
  if (!InitialUserData::Parse(text, d)) return;
  engine::Debug::Log(std::string("[Title data Info] ShowOnLanding") + (d.showOnLanding ? "True" : "False"));
  engine::Debug::Log("[Title data Info]" + d.minVersion);

  std::optional<bool> older = IsOlderThanMinimum(InstalledVersion(), d.minVersion);
  if (!older) return;  // an unreadable version stops the step here
  // Too old an installation gets only the notice: no daily reset, no new tuning and no player-data
  // reads follow.
  if (*older) {
    UpdateNeeded.Raise();
    return;
  }
  P::DailyReset();
  ApplyTuning(d);
  // Remembered only once the text has parsed and the version check has passed, so a rejected
  // record does not replace the one the next Login starts from.
  TitleDataCache::Remember(text);
  BackendInventory::GetPlayerdata();
  LogrosSync::Restore();
  ProfileSync::DownloadBestScore();
}

void BackendLogin::ApplyTuning(const InitialUserData& d) {
  std::tie(P::sky_BeginNightMeters, P::sky_EndNightMeters) =
      TuningPair(d.sky_BeginNightMeters, d.sky_EndNightMeters, 100, 200);
  std::tie(P::min_DiamantitosTimeBetween, P::max_DiamantitosTimeBetween) =
      TuningPair(d.min_DiamantitosTimeBetween, d.max_DiamantitosTimeBetween, 10, 60);
  std::tie(P::min_EnemiesProb, P::max_EnemiesProb) = TuningPair(d.min_EnemiesProb, d.max_EnemiesProb, 72, 75);
}

void BackendLogin::ApplyRememberedTuning() {
  // Until the service answers (and for good when it cannot be reached) the
  // run is tuned by the last title data received, never by zeros.
  InitialUserData d;
  if (InitialUserData::Parse(TitleDataCache::Recall(), d)) ApplyTuning(d);
}

// ---- display name ----------------------------------------------------------------------

void BackendLogin::SubmitName(const std::string& validName) {
  P::playerName = validName;
  SubmitName();
}

// Without a logged-in client the name just stays in the profile. The next OnLoginSuccess sends it
// if the service's profile has no display name, and otherwise overwrites it.
void BackendLogin::SubmitName() {
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c || !P::playerName) return;
  c->ChangeDisplayName(Trim(*P::playerName), [](const engine::backend::Answer& a) {
    if (a.ok) {
      engine::Debug::Log("Updated player name");
      return;
    }
    engine::Debug::LogError(Backend::ErrorReport(a));
    if (a.error.code == 1058) engine::Debug::Log("Name is already taken, please pick another name");
  });
}

ZUPI_REGISTER(BackendLogin)

}  // namespace zupi
