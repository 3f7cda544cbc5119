// The profile loads once per process, before the first scene, whichever
// scene that is: a run started directly (--scene) then plays on the stored
// profile and saves over nothing. The profile's hooks are in place before
// anything runs (tests included), so loading also starts the backend login.
#include "online/ProfileSync.h"
#include "platform/AppHooks.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

const bool kRegistered = [] {
  ProfileSync::Install();
  engine::AppHooks::OnStart([](engine::Engine&, const engine::CommandLine&) {
    if (!ProfsAndPrefs::playerName) ProfsAndPrefs::Load();
  });
  return true;
}();

}  // namespace
}  // namespace zupi
