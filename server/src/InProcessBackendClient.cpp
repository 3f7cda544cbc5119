// In-process transport of BackendClient: the service itself, answering on the
// client's worker thread.
#include "BackendClient.h"
#include "BackendService.h"
#include "RequestHandler.h"
#include "ServiceError.h"
#include "SqliteStorage.h"

namespace zupi::backend {

namespace {

class InProcessClient : public BackendClient {
 public:
  using Factory = std::function<std::shared_ptr<BackendService>()>;

  explicit InProcessClient(Factory factory) : factory_(std::move(factory)) { StartWorker(); }
  ~InProcessClient() override { StopWorker(); }

 protected:
  Exchanged Exchange(const std::string& route, const std::string& body, const std::string& token) override {
    // The service is opened here, on the worker, so that the game's first frame
    // never waits for the database or the data files.
    if (!handler_) {
      try {
        service_ = factory_();
        handler_ = std::make_unique<RequestHandler>(*service_);
      } catch (const std::exception& e) {
        ApiResponse r = ErrorResponse(503, int(ErrorCode::Internal), std::string("backend unavailable: ") + e.what());
        return {r.status, r.body.dump()};
      }
    }
    ApiResponse r = handler_->Handle(route, body, token);
    return {r.status, r.body.dump()};
  }

 private:
  Factory factory_;
  std::shared_ptr<BackendService> service_;
  std::unique_ptr<RequestHandler> handler_;
};

}  // namespace

std::unique_ptr<BackendClient> MakeInProcessClient(std::shared_ptr<BackendService> service) {
  return std::make_unique<InProcessClient>([service = std::move(service)] { return service; });
}

std::unique_ptr<BackendClient> MakeBackendClient(const BackendClientSettings& settings) {
  if (!settings.serverAddress.empty()) return MakeHttpClient(settings.serverAddress, settings.serverSecret);
  return std::make_unique<InProcessClient>([settings] {
    // The in-process service answers one client's requests one at a time.
    std::shared_ptr<Storage> storage = OpenSqliteStorage(settings.databasePath, SqliteOptions{1, 64});
    ServiceConfig config;
    config.titleId = settings.titleId;
    if (settings.clock) config.clock = settings.clock;
    return std::make_shared<BackendService>(storage, LoadGameData(settings.dataDir), config);
  });
}

}  // namespace zupi::backend
