#include "platform/backend/Transport.h"

namespace engine::backend {

std::unique_ptr<zupi::backend::BackendClient> MakeTransport(const zupi::backend::BackendClientSettings& settings) {
  return zupi::backend::MakeBackendClient(settings);
}

}  // namespace engine::backend
