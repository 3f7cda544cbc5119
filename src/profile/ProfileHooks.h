// What the profile tells the backend side, without knowing it: online/
// installs these when the process starts (ProfileSync). With none installed
// the profile is simply local. Plain function pointers, so the hooks are in
// place before any static initialiser of another file can run.
#pragma once

namespace zupi {

struct ProfileHooks {
  // Load has read the store (the login starts from here).
  void (*loaded)() = nullptr;
  // Save is about to store a name that differs from the stored one.
  void (*nameChanged)() = nullptr;
};

}  // namespace zupi
