// The SQLite storage under concurrent use: reads on the reader pool beside
// grouped writes see committed data only, and a write that fails inside a
// group neither takes the others down nor is reported as done.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BackendTestSupport.h"
#include "ServiceError.h"
#include "SqliteStorage.h"

namespace zupi::backend::testing {
namespace {

namespace fs = std::filesystem;

std::string FreshDatabase(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("zupi-sqlite-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  return (dir / "zupi.db").string();
}

constexpr std::int64_t kTotal = 1000;

// Writers move amounts between two balances (their sum stays kTotal) and
// count each committed move; some moves write a poison value and then fail.
// Readers check, on one snapshot, that the sum holds, that no poison shows
// and that every move committed before their read began is visible.
TEST(SqliteConcurrency, ReadsBesideGroupedWritesSeeCommittedDataOnly) {
  for (const std::string& path : {FreshDatabase("reads"), std::string(":memory:")}) {
    SCOPED_TRACE(path);
    auto storage = OpenSqliteStorage(path, SqliteOptions{4, 64});
    EXPECT_EQ(storage->Readers(), path == ":memory:" ? 0u : 4u);
    storage->Transact([](StorageTx& tx) {
      tx.SetBalance("a", "DI", kTotal);
      tx.SetBalance("b", "DI", 0);
      tx.SetBalance("moves", "DI", 0);
    });
    std::atomic<std::int64_t> committed{0};
    std::atomic<bool> writing{true};
    std::atomic<int> faults{0};
    std::vector<std::thread> writers, readers;
    for (int w = 0; w < 4; ++w) {
      writers.emplace_back([&, w] {
        for (int i = 0; i < 150; ++i) {
          bool poison = (i + w) % 5 == 0;
          try {
            storage->Transact([&](StorageTx& tx) {
              std::int64_t a = *tx.GetBalance("a", "DI");
              std::int64_t b = *tx.GetBalance("b", "DI");
              std::int64_t step = a > 0 ? 1 : -b;
              tx.SetBalance("a", "DI", a - step);
              if (poison) {
                tx.SetBalance("b", "DI", 999'999);
                throw std::runtime_error("refused");
              }
              tx.SetBalance("b", "DI", b + step);
              tx.SetBalance("moves", "DI", *tx.GetBalance("moves", "DI") + 1);
            });
            if (poison) ++faults;  // a failed write must not return as done
            ++committed;
          } catch (const std::runtime_error&) {
            if (!poison) ++faults;
          }
        }
      });
    }
    for (int r = 0; r < 4; ++r) {
      readers.emplace_back([&] {
        while (writing) {
          std::int64_t before = committed.load();
          storage->Read([&](StorageTx& tx) {
            std::int64_t a = *tx.GetBalance("a", "DI"), b = *tx.GetBalance("b", "DI");
            std::int64_t moves = *tx.GetBalance("moves", "DI");
            if (a + b != kTotal || b == 999'999 || moves < before) ++faults;
          });
        }
      });
    }
    for (auto& t : writers) t.join();
    writing = false;
    for (auto& t : readers) t.join();
    EXPECT_EQ(faults.load(), 0);
    std::int64_t moves = 0;
    storage->Read([&](StorageTx& tx) { moves = *tx.GetBalance("moves", "DI"); });
    EXPECT_EQ(moves, committed.load());
    EXPECT_EQ(committed.load(), 4 * 150 - 4 * 30);
  }
}

TEST(SqliteConcurrency, AReaderRefusesToWrite) {
  auto storage = OpenSqliteStorage(FreshDatabase("refuse"));
  EXPECT_THROW(storage->Read([](StorageTx& tx) { tx.SetBalance("a", "DI", 1); }), std::runtime_error);
  std::optional<std::int64_t> balance;
  storage->Read([&](StorageTx& tx) { balance = tx.GetBalance("a", "DI"); });
  EXPECT_FALSE(balance.has_value());
}

// The first write holds the writer until the others have queued, so they
// commit as one group; every third of them fails after writing.
TEST(SqliteConcurrency, AFailedWriteInAGroupLosesAndFakesNothing) {
  std::string path = FreshDatabase("group");
  constexpr int kWrites = 24;
  std::vector<int> outcome(kWrites, -1);  // 1 returned, 0 threw
  {
    auto storage = OpenSqliteStorage(path);
    std::atomic<bool> holding{false};
    std::thread first([&] {
      storage->Transact([&](StorageTx& tx) {
        tx.SetBalance("first", "DI", 1);
        holding = true;
        while (storage->QueuedWrites() < kWrites) std::this_thread::yield();
      });
    });
    while (!holding) std::this_thread::yield();
    std::vector<std::thread> threads;
    for (int i = 0; i < kWrites; ++i) {
      threads.emplace_back([&, i] {
        try {
          storage->Transact([&](StorageTx& tx) {
            tx.SetBalance("p" + std::to_string(i), "DI", 100 + i);
            tx.AppendLedger({"p" + std::to_string(i), "DI", 100 + i, 100 + i, "test", "", 0});
            if (i % 3 == 0) throw ServiceError(400, ErrorCode::InvalidRequest, "refused");
          });
          outcome[std::size_t(i)] = 1;
        } catch (const ServiceError&) {
          outcome[std::size_t(i)] = 0;
        }
      });
    }
    for (auto& t : threads) t.join();
    first.join();
    auto counters = storage->Counters();
    EXPECT_EQ(counters.writes, 1u + kWrites);
    EXPECT_EQ(counters.groups, 2u);  // the first alone, then all the others at once
  }
  // What is on disk, opened again.
  auto storage = OpenSqliteStorage(path);
  storage->Read([&](StorageTx& tx) {
    EXPECT_EQ(tx.GetBalance("first", "DI"), 1);
    for (int i = 0; i < kWrites; ++i) {
      SCOPED_TRACE(i);
      std::string id = "p" + std::to_string(i);
      bool fails = i % 3 == 0;
      EXPECT_EQ(outcome[std::size_t(i)], fails ? 0 : 1);
      EXPECT_EQ(tx.GetBalance(id, "DI"), fails ? std::nullopt : std::optional<std::int64_t>(100 + i));
      EXPECT_EQ(tx.ListLedger(id).size(), fails ? 0u : 1u);
    }
  });
}

// A write is answered only once its group is on disk, while the next group
// already runs: killed at any moment, the process loses no write it answered.
// A child process counts up one balance per thread and reports each answered
// count through a pipe; it is killed mid-flight, and every reported count must
// be in the file it leaves. Half the threads write without waiting for the
// sync (as logins do): committed, they survive the process too. The writes
// are large enough for the WAL to start again several times meanwhile.
TEST(SqliteConcurrency, NoAnsweredWriteIsLostWhenTheProcessIsKilled) {
  std::string path = FreshDatabase("kill");
  constexpr int kThreads = 16;
  constexpr int kLines = 6000;
  // A page of its own with each write: 24 MB through the WAL before the kill.
  const std::string kPad(4000, 'p');
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    auto storage = OpenSqliteStorage(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (std::int64_t n = 1;; ++n) {
          auto count = [&](StorageTx& tx) {
            tx.SetBalance("k" + std::to_string(t), "DI", n);
            tx.PutPlayerData("k" + std::to_string(t), "pad", kPad, n);
          };
          if (t % 2) {
            storage->TransactUnsynced(count);
          } else {
            storage->Transact(count);
          }
          char line[32];
          int len = std::snprintf(line, sizeof line, "%d %lld\n", t, static_cast<long long>(n));
          if (write(fds[1], line, std::size_t(len)) != len) _exit(1);
        }
      });
    }
    for (auto& th : threads) th.join();
    _exit(0);
  }
  close(fds[1]);
  FILE* acks = fdopen(fds[0], "r");
  std::map<int, long long> answered;
  int lines = 0, t = 0;
  long long n = 0;
  while (lines < kLines && std::fscanf(acks, "%d %lld", &t, &n) == 2) {
    answered[t] = std::max(answered[t], n);
    ++lines;
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  while (std::fscanf(acks, "%d %lld", &t, &n) == 2) answered[t] = std::max(answered[t], n);
  fclose(acks);
  ASSERT_GE(lines, kLines);
  EXPECT_LT(fs::file_size(path + "-wal"), 16u << 20) << "the WAL never started again";

  auto storage = OpenSqliteStorage(path);
  storage->Read([&](StorageTx& tx) {
    for (const auto& [thread, count] : answered) {
      SCOPED_TRACE(thread);
      EXPECT_GE(tx.GetBalance("k" + std::to_string(thread), "DI").value_or(0), count);
    }
  });
}

// Under steady load some pooled reader is always inside a snapshot, so a
// passive checkpoint never lets the WAL start again from its beginning and
// the file grew without end (77 MB a minute at 800 requests a second). The
// WAL starts again from its beginning by 8 MiB, readers busy all along.
TEST(SqliteConcurrency, TheWalStaysBoundedWhileReadersAreAlwaysBusy) {
  const std::string path = FreshDatabase("wal");
  const std::string wal = path + "-wal";
  constexpr std::uintmax_t kLimit = 32u << 20;
  auto storage = OpenSqliteStorage(path, SqliteOptions{8, 64});
  std::atomic<bool> writing{true};
  std::atomic<std::uintmax_t> largest{0};
  std::vector<std::thread> writers, readers;
  for (int r = 0; r < 8; ++r) {
    readers.emplace_back([&] {
      // Each read holds its snapshot a moment, as a read of many rows does.
      while (writing) {
        storage->Read([](StorageTx& tx) {
          tx.GetPlayerData("w0", {"k0"});
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
      }
    });
  }
  // 9 600 values of 4 KiB: about 64 MB of pages through the WAL.
  const std::string value(4000, 'v');
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 1200; ++i) {
        storage->Transact(
            [&](StorageTx& tx) { tx.PutPlayerData("w" + std::to_string(w), "k" + std::to_string(i), value, i); });
        std::error_code ec;
        std::uintmax_t size = fs::file_size(wal, ec);
        if (!ec && size > largest) largest = size;
      }
    });
  }
  for (auto& t : writers) t.join();
  writing = false;
  for (auto& t : readers) t.join();
  auto counters = storage->Counters();
  EXPECT_GE(counters.walRestarts, 1u) << "largest WAL " << largest.load();
  // A checkpoint is tried past 8 MiB; these writes, some fifty times the
  // rate of a busy server, add several MiB more before an attempt that met a
  // long read is made again (more on a loaded machine), and past 32 MiB the
  // checkpoint waits for the reads: never near all 64 MB.
  EXPECT_LT(largest.load(), kLimit + (4u << 20)) << counters.walRestartsMissed << " attempts missed";
}

}  // namespace
}  // namespace zupi::backend::testing
