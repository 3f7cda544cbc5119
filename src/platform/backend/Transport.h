// The transport the process's connection uses: the desktop game's (its
// in-process service, or HTTP to a server address), the page's (the
// browser's fetch to the service that served it).
#pragma once

#include <memory>

#include "BackendClient.h"

namespace engine::backend {

std::unique_ptr<zupi::backend::BackendClient> MakeTransport(const zupi::backend::BackendClientSettings& settings);

}  // namespace engine::backend
