#include "online/BackendLogin.h"

#include "platform/Log.h"

namespace zupi {

void BackendLogin::Login() { engine::Debug::Log("BackendLogin: sin servidor, se juega sin conexion"); }

void BackendLogin::SubmitName() { engine::Debug::Log("BackendLogin: nombre no enviado, sin conexion"); }

}  // namespace zupi
