// SQLite implementation of Storage: one database file (created on first use) in
// WAL mode, or ":memory:" for tests and fuzzing. Statements are prepared once
// per connection and bound with parameters; the tables are ServiceSchema's
// (Schema.h), each made on opening when missing.
//
// Connections: one writer and a pool of readers. Reads (Storage::Read) run on
// a reader connection of their own, beside each other and beside the writer,
// and see committed data only. Writes (Storage::Transact) queue for the
// writer and commit in groups: the writes that wait while a group commits form
// the next group, one transaction in which each write is a savepoint of its
// own, so one that fails is rolled back alone. A write returns only when its
// group is committed and synced to disk. The sync is the store's own, after
// the commit: the next group's statements run while the disk flushes the
// last one (readers may see a group a few milliseconds before its writers are
// answered; a crash of the machine in that window loses it, answered to no
// one). Without a WAL every commit syncs itself. A database in
// memory has no readers: its reads go through the writer. The WAL is copied
// back on a thread of its own and started again from its beginning once
// copied (past 8 MiB whatever the copy, at the latest 32 MiB, writes waiting
// for it then), so that its file keeps one size and is written in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Storage.h"

namespace zupi::backend {

struct SqliteOptions {
  // Read connections beside the writer: as many as the HTTP server's
  // workers, so that no read waits for a connection.
  std::size_t readers = 64;
  // At most this many writes commit as one group.
  std::size_t maxGroup = 64;
};

class SqliteStorage : public Storage {
 public:
  struct WriteCounters {
    std::uint64_t writes = 0;  // write transactions finished, committed or failed
    std::uint64_t groups = 0;  // commits of the writer they went through
    // Checkpoints that started the WAL again from its beginning, and attempts
    // the reads in progress outlasted.
    std::uint64_t walRestarts = 0;
    std::uint64_t walRestartsMissed = 0;
  };
  virtual WriteCounters Counters() const = 0;
  // Writes waiting for the group being committed.
  virtual std::size_t QueuedWrites() const = 0;
  virtual std::size_t Readers() const = 0;
  // One service process owns a SQLite file (its board lives in that
  // process's memory).
  bool SharedWithOtherProcesses() const override { return false; }
};

std::unique_ptr<SqliteStorage> OpenSqliteStorage(const std::string& path, SqliteOptions options = {});

}  // namespace zupi::backend
