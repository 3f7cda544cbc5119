// A PostgreSQL cluster and a Redis started by the tests themselves: in a
// private folder under /tmp, listening on 127.0.0.1 only, on ports the system
// had free, and stopped (their folders removed) when the test binary ends.
// PostgreSQL refuses to run as root, so as root its programs run as the
// "postgres" user the package creates. The password is random, written only
// to a 0600 password file that libpq reads (PGPASSFILE), never to a command line.
#pragma once

#include <string>

namespace zupi::backend::testing {

struct LocalServers {
  bool available = false;
  std::string whyNot;        // set when not available (packages missing, a start failed)
  std::string postgresUri;   // postgresql://zupi@127.0.0.1:PORT/zupi
  std::string redisAddress;  // 127.0.0.1:PORT
};

// Starts both once per process, at the first call; later calls answer the same.
const LocalServers& SharedLocalServers();

// Runs one SQL statement on the local PostgreSQL (test set-up: schemas, counts);
// answers the first column of the first row, or "" when there is none.
std::string LocalSql(const std::string& uri, const std::string& sql);

// A loopback port that was free a moment ago.
int FreeLoopbackPort();

}  // namespace zupi::backend::testing
