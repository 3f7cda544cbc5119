// SQLite implementation of Storage: one database file (created on first use) in
// WAL mode, or ":memory:" for tests and fuzzing. One connection shared by all
// threads, each transaction holding it exclusively; statements are prepared once
// and bound with parameters. The schema uses only portable SQL types.
#pragma once

#include <memory>
#include <string>

#include "Storage.h"

namespace zupi::backend {

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path);

}  // namespace zupi::backend
