// The backend login: logs in with the device identifier, reads the title
// data and pushes the display name. Until the game talks to a backend the
// login answers nothing, and the game runs on its local profile.
#pragma once

#include <string>

#include "platform/Notice.h"

namespace zupi {

class BackendLogin {
 public:
  virtual ~BackendLogin() = default;
  virtual void Login();
  virtual void SubmitName();

  // Raised when the installed version is older than the backend demands.
  static inline engine::Notice UpdateNeeded;
};

}  // namespace zupi
