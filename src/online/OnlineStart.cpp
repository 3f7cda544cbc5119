// The profile loads once per process, before the first scene, whichever
// scene that is: a run started directly (--scene) then plays on the stored
// profile and saves over nothing. Loading also starts the backend login.
#include "platform/AppHooks.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

const bool kRegistered = [] {
  engine::AppHooks::OnStart([](engine::Engine&, const engine::CommandLine&) {
    if (!ProfsAndPrefs::playerName) ProfsAndPrefs::Load();
  });
  return true;
}();

}  // namespace
}  // namespace zupi
