// libFuzzer target for the request layer: the first input byte picks a route,
// the rest is the request body, handed with a valid session to the same
// RequestHandler the transports use, over a service on an in-memory database.
// Any crash, sanitizer report or non-JSON answer is a fault.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "BackendService.h"
#include "Log.h"
#include "RequestHandler.h"
#include "ServiceError.h"
#include "SqliteStorage.h"

using namespace zupi::backend;

namespace {

struct Target {
  std::unique_ptr<BackendService> service;
  std::unique_ptr<RequestHandler> handler;
  std::string token;
};

Target* g_target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogSink([](const std::string&) {});
  ServiceConfig config;
  config.rateLimitPerSecond = 0;
  const char* dataDir = std::getenv("ZUPI_BACKEND_DATA");
  g_target = new Target;
  g_target->service = std::make_unique<BackendService>(std::shared_ptr<Storage>(OpenSqliteStorage(":memory:")),
                                                       LoadGameData(dataDir ? dataDir : ZUPI_BACKEND_DATA_DIR), config);
  g_target->handler = std::make_unique<RequestHandler>(*g_target->service);
  g_target->token = g_target->service->Login("fuzz-device", true, false)["sessionToken"];
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& routes = RequestHandler::Routes();
  std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view route = data[0] == 0xFF ? std::string_view("NoSuchRoute") : routes[data[0] % routes.size()].name;

  try {
    ParseRequestBody(body);
  } catch (const ServiceError& e) {
    if (e.Status() != 400) std::abort();
  }
  ApiResponse answer = g_target->handler->Handle(route, body, g_target->token);
  if (answer.status >= 500 || !answer.body.is_object()) std::abort();
  (void)answer.body.dump();  // the answer must serialise (valid UTF-8 throughout)
  return 0;
}
