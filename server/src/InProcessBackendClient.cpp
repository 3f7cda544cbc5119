// In-process transport of BackendClient: the service itself, answering on the
// client's worker thread. A damaged database file is set aside on opening and
// the device's account made again from the profile the game offered.
#include <optional>
#include <stdexcept>
#include <utility>

#include "BackendClient.h"
#include "BackendService.h"
#include "RequestHandler.h"
#include "ServiceError.h"
#include "SqliteFileCheck.h"
#include "SqliteStorage.h"
#include "VerifierPool.h"

namespace zupi::backend {

using json = nlohmann::json;

namespace {

constexpr std::int64_t kOwnVerifierBudgetMs = 2000;

struct OpenedService {
  std::shared_ptr<BackendService> service;
  // What had to be done to the database file before it could open; empty
  // when it opened as it was.
  std::string repair;
};

// "Alubia x3, hat.pirata": what a recreated account holds.
std::string ItemsText(const json& items) {
  std::string text;
  for (const auto& [id, uses] : items.items()) {
    if (!text.empty()) text += ", ";
    text += id + (uses.get<std::int64_t>() > 1 ? " x" + uses.dump() : "");
  }
  return text.empty() ? "no items" : "items " + text;
}

std::string RestoredText(const json& r) {
  std::string text = r["diamantitos"].dump() + " Diamantitos, " + ItemsText(r["items"]) + ", best score " +
                     r["bestScore"].dump() + ", " +
                     (r["displayName"].is_string() ? "name " + r["displayName"].dump() : std::string("no name"));
  if (!r["skipped"].empty()) text += " (left out: " + r["skipped"].dump() + ")";
  return text;
}

class InProcessClient : public BackendClient {
 public:
  using Factory = std::function<OpenedService()>;

  explicit InProcessClient(Factory factory) : factory_(std::move(factory)) { StartWorker(); }
  ~InProcessClient() override { StopWorker(); }

  void OfferLocalAccount(const LocalAccount& account) override {
    std::lock_guard lock(offerMutex_);
    offered_ = account;
  }

 protected:
  Exchanged Exchange(const std::string& route, const std::string& body, const std::string& token) override {
    // The service is opened here, on the worker, so that the game's first frame
    // never waits for the database or the data files.
    if (!handler_) {
      try {
        OpenedService opened = factory_();
        service_ = std::move(opened.service);
        handler_ = std::make_unique<RequestHandler>(*service_);
        if (!opened.repair.empty()) AddNote("backend: " + opened.repair + "; " + RestoreOfferedAccount());
      } catch (const std::exception& e) {
        ApiResponse r = ErrorResponse(503, int(ErrorCode::Internal), std::string("backend unavailable: ") + e.what());
        return {r.status, r.body.dump()};
      }
    }
    ApiResponse r = handler_->Handle(route, body, token);
    return {r.status, r.body.dump()};
  }

 private:
  // A new database knows no account: the device's own record of it is the
  // best there is, and it reaches the service only through this call.
  std::string RestoreOfferedAccount() {
    std::optional<LocalAccount> offered;
    {
      std::lock_guard lock(offerMutex_);
      offered = offered_;
    }
    if (!offered) return "no local profile to recreate the account from, so the login makes a new one";
    try {
      return "recreated this device's account from the local profile: " +
             RestoredText(service_->RestoreAccount(*offered));
    } catch (const std::exception& e) {
      return std::string("recreating the account from the local profile failed: ") + e.what();
    }
  }

  Factory factory_;
  std::shared_ptr<BackendService> service_;
  std::unique_ptr<RequestHandler> handler_;
  std::mutex offerMutex_;
  std::optional<LocalAccount> offered_;
};

OpenedService OpenOwnService(const BackendClientSettings& settings) {
  OpenedService opened;
  const std::string& path = settings.databasePath;
  if (path != ":memory:" && path.rfind("file:", 0) != 0) {
    SqliteFileCheck check = CheckSqliteFile(path);
    if (check.verdict == SqliteFileCheck::Verdict::kDamaged) {
      std::string aside;
      std::string why;
      if (!MoveSqliteFileAside(path, aside, why)) {
        throw std::runtime_error(path + " is unusable (" + check.why + ") and could not be moved aside (" + why + ")");
      }
      opened.repair =
          path + " was unusable (" + check.why + "); moved it aside to " + aside + " and started a new database";
    }
  }
  // The in-process service answers one client's requests one at a time.
  std::shared_ptr<Storage> storage = OpenSqliteStorage(path, SqliteOptions{1, 64});
  ServiceConfig config;
  config.titleId = settings.titleId;
  if (settings.clock) config.clock = settings.clock;
  if (!settings.verifierPath.empty()) {
    // One worker: the device's own runs arrive one at a time. The budget is
    // the service's, whose runs are as long as anyone's.
    auto pool = std::make_shared<VerifierPool>(settings.verifierPath, 1, kOwnVerifierBudgetMs, false);
    config.verifier = [pool](const std::string& replay) { return pool->Verify(replay); };
  }
  opened.service = std::make_shared<BackendService>(storage, LoadGameData(settings.dataDir), config);
  return opened;
}

}  // namespace

std::unique_ptr<BackendClient> MakeInProcessClient(std::shared_ptr<BackendService> service) {
  return std::make_unique<InProcessClient>([service = std::move(service)] { return OpenedService{service, ""}; });
}

std::unique_ptr<BackendClient> MakeBackendClient(const BackendClientSettings& settings) {
  if (!settings.serverAddress.empty()) return MakeHttpClient(settings.serverAddress, settings.serverSecret);
  return std::make_unique<InProcessClient>([settings] { return OpenOwnService(settings); });
}

}  // namespace zupi::backend
