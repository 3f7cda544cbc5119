/*
 * Logs which backend was chosen, then builds the client from the same settings; an empty server
 * address means in-process, logged with its database path.
 */
#include "platform/backend/Transport.h"

#include "platform/Log.h"

namespace engine::backend {

std::unique_ptr<zupi::backend::BackendClient> MakeTransport(const zupi::backend::BackendClientSettings& settings) {
  Log::Write(LogLevel::Log, settings.serverAddress.empty() ? "backend: in-process, " + settings.databasePath
                                                           : "backend: server " + settings.serverAddress);
  return zupi::backend::MakeBackendClient(settings);
}

}  // namespace engine::backend
