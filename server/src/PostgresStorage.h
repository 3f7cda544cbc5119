// PostgreSQL implementation of Storage, for several service processes over one
// database. Each Transact is one SERIALIZABLE transaction on a connection of a
// small pool; a transaction that loses a conflict with a concurrent one (a
// serialization failure, a deadlock, a unique key taken meanwhile) is rolled
// back and its callback run again, a bounded number of times. The schema is
// made and upgraded by numbered migrations, each applied once under a lock, so
// processes that start together do not race.
#pragma once

#include <memory>
#include <string>

#include "Storage.h"

namespace zupi::backend {

// True for a "postgres://" or "postgresql://" connection URI.
bool IsPostgresUri(const std::string& db);

// `uri` is a libpq connection URI. A password is best kept out of it (and so
// out of the process list): libpq reads PGPASSFILE / ~/.pgpass.
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& uri, int poolSize = 8);

}  // namespace zupi::backend
