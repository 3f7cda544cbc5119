#include "SqliteStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Schema.h"
#include "Sha256.h"
#include "SqliteConnection.h"
#include "SqliteTx.h"

namespace zupi::backend {
namespace {

// Versions of a database file (its user_version), for the changes inside
// tables it already has; the tables are ServiceSchema's. 1 kept device ids in
// the clear; 2 keeps their SHA-256 (and adds the debts table); 3 records the
// fold each display-name key was made with.
constexpr int kSchemaVersion = 3;

// The database holds what logs a player in (the hashes of device ids and
// session tokens): it and its folder are for the service's user only. Folders
// it has to create get 0700; the file is created 0600 (SQLite gives its WAL
// and shared-memory files the same mode) and an existing one is narrowed.
void MakePrivateFile(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path parent = fs::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::exists(parent, ec)) {
    fs::path current;
    for (const auto& part : parent) {
      current /= part;
      if (!fs::exists(current, ec)) ::mkdir(current.c_str(), 0700);
    }
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::string file = path + suffix;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), st.st_mode & 0700);
  }
}

// Makes what the writer committed to the WAL durable. The writer commits
// without a sync of its own, and a group's writes are answered only once a
// sync of the WAL that began after their commit has finished: the sync runs
// outside the writer, so the next group's statements run while the disk
// flushes the last one. One sync covers every commit before it began, so a
// group whose commit an earlier sync already covered does not sync again.
class WalSync {
 public:
  explicit WalSync(std::string path) : path_(std::move(path)) {}
  ~WalSync() {
    if (fd_ >= 0) ::close(fd_);
  }
  WalSync(const WalSync&) = delete;
  WalSync& operator=(const WalSync&) = delete;

  // The writer committed a group: answers its number.
  std::uint64_t Committed() { return ++committed_; }
  // Returns once the commit numbered `group` is on disk; throws when the
  // WAL cannot be synced.
  void WaitDurable(std::uint64_t group);

 private:
  void SyncFile();
  void Reopen();

  std::string path_;
  std::atomic<std::uint64_t> committed_{0};
  std::mutex mutex_;
  std::uint64_t durable_ = 0;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::chrono::steady_clock::time_point lookedUp_{};
};

void WalSync::WaitDurable(std::uint64_t group) {
  std::lock_guard lock(mutex_);
  if (durable_ >= group) return;
  std::uint64_t covers = committed_.load();
  SyncFile();
  durable_ = std::max(durable_, covers);
}

// The WAL keeps its file while the database is open (a checkpoint restarts
// or empties it in place), but a handle is opened again if the name ever
// points elsewhere. The name is looked up again at most once a second: a
// look-up before every sync made a write at one connection 15 % slower.
void WalSync::SyncFile() {
  auto now = std::chrono::steady_clock::now();
  if (fd_ < 0 || now - lookedUp_ >= std::chrono::seconds(1)) {
    Reopen();
    lookedUp_ = now;
  }
  if (::fdatasync(fd_) != 0) {
    throw std::runtime_error("sqlite: cannot sync the WAL: " + std::string(std::strerror(errno)));
  }
}

void WalSync::Reopen() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    throw std::runtime_error("sqlite: cannot find the WAL to sync: " + std::string(std::strerror(errno)));
  }
  if (fd_ < 0 || st.st_dev != device_ || st.st_ino != inode_) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("sqlite: cannot open the WAL to sync: " + std::string(std::strerror(errno)));
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
}

class SqliteStore : public SqliteStorage {
 public:
  SqliteStore(const std::string& path, SqliteOptions options);
  ~SqliteStore() override;

  void Transact(const std::function<void(StorageTx&)>& work) override { RunWrite(work, true); }
  void TransactUnsynced(const std::function<void(StorageTx&)>& work) override { RunWrite(work, false); }
  void Read(const std::function<void(StorageTx&)>& work) override;
  WriteCounters Counters() const override;
  std::size_t QueuedWrites() const override;
  std::size_t Readers() const override { return readers_.size(); }

 private:
  // A write waiting in the queue; `done` and `error` are set by the thread
  // that committed (or failed) the group it was part of.
  struct Write {
    const std::function<void(StorageTx&)>* work = nullptr;
    bool synced = true;  // answered only once on disk
    bool done = false;
    std::exception_ptr error;
    std::condition_variable wake;
  };
  struct Reader {
    std::mutex mutex;
    std::unique_ptr<SqliteConnection> connection;
  };
  // Copies the WAL back into the database file on a connection and thread
  // of its own once the WAL has grown, so that no write waits for it.
  struct Checkpointer {
    std::unique_ptr<SqliteConnection> connection;
    std::mutex mutex;
    std::condition_variable wake;
    bool due = false;
    bool stopping = false;
    std::thread thread;
  };
  static int OnWalCommit(void* self, sqlite3*, const char*, int pages);
  void RunCheckpoints();
  void RestartWalIfDue();

  void Migrate();
  void MigrateToHashedDevices();
  void RunWrite(const std::function<void(StorageTx&)>& work, bool synced);
  void RunGroup(std::vector<Write*>& group);
  // Waits for the group's commit to reach the disk; when it cannot, its
  // committed writes are answered with the error (their effects may stay).
  void MakeDurable(std::vector<Write*>& group, std::uint64_t number);
  // Answers the writes of a committed group: the ones that need no sync at
  // once, the others once the group is on disk. Called and returns with
  // `lock` held.
  void Answer(std::vector<Write*>& group, std::uint64_t number, const Write& own, std::unique_lock<std::mutex>& lock);
  bool RunGroupOnce(std::vector<Write*>& group);

  SqliteOptions options_;
  std::unique_ptr<SqliteConnection> writer_;
  // Set for a database file in WAL mode; otherwise every commit syncs itself.
  std::unique_ptr<WalSync> walSync_;
  std::vector<std::unique_ptr<Reader>> readers_;
  Checkpointer checkpointer_;

  mutable std::mutex queueMutex_;
  std::deque<Write*> queue_;
  bool committing_ = false;
  // While a group gathers, the write that brings the queue to the writes it
  // waits for wakes its committer.
  bool gathering_ = false;
  std::size_t gatherFor_ = 0;
  std::condition_variable gather_;
  std::size_t lastGroup_ = 1;
  std::chrono::microseconds lastCommit_{0};
  std::uint64_t writes_ = 0;
  std::uint64_t groups_ = 0;
  // Pages in the WAL after the last commit; the WAL's size when the
  // checkpointer was last woken (the committer's own, as is the hook's);
  // the background checkpoints finished, and how many had when the WAL last
  // started again; the restarting checkpoints.
  std::atomic<int> walPages_{0};
  int checkpointAskedAt_ = 0;
  std::atomic<std::uint64_t> passivesDone_{0};
  std::uint64_t passivesAtRestart_ = 0;
  std::chrono::steady_clock::time_point lastRestart_{};
  std::atomic<std::uint64_t> walRestarts_{0};
  std::atomic<std::uint64_t> walRestartsMissed_{0};
};

// The longest a committer waits for the writes of the last group to return.
constexpr std::chrono::microseconds kMaxGatherTime{1000};

bool IsMemoryDatabase(const std::string& path) {
  return path.empty() || path == ":memory:" || path.find("mode=memory") != std::string::npos;
}

SqliteStore::SqliteStore(const std::string& path, SqliteOptions options) : options_(options) {
  bool memory = IsMemoryDatabase(path);
  if (!memory && path.rfind("file:", 0) != 0) MakePrivateFile(path);
  writer_ = std::make_unique<SqliteConnection>(path, false);
  bool wal = false;
  {
    auto q = writer_->Prepare("PRAGMA journal_mode=WAL");
    wal = q.Step() && q.Text(0) == "wal";
  }
  // Every commit reaches the disk before its writes are answered; grouping
  // writes shares that one sync among all of them. In WAL mode the sync is
  // the store's own (WalSync), after the commit and outside the writer.
  if (wal && !memory) {
    const char* file = sqlite3_db_filename(writer_->Handle(), "main");
    walSync_ = std::make_unique<WalSync>(std::string(file ? file : path) + "-wal");
    writer_->Exec("PRAGMA synchronous=NORMAL");
  } else {
    writer_->Exec("PRAGMA synchronous=FULL");
  }
  // When the WAL restarts, a file grown past this is cut back to it.
  writer_->Exec("PRAGMA journal_size_limit=8388608");
  Migrate();
  // Each copy of a database in memory is a database of its own, and without
  // a WAL (a file system that cannot share its memory map) readers would
  // block the writer: reads then go through the writer.
  if (!memory && wal) {
    for (std::size_t i = 0; i < options_.readers; ++i) {
      auto reader = std::make_unique<Reader>();
      reader->connection = std::make_unique<SqliteConnection>(path, true);
      readers_.push_back(std::move(reader));
    }
    // The hook replaces SQLite's own checkpoint at the end of a commit.
    checkpointer_.connection = std::make_unique<SqliteConnection>(path, false);
    // A connection that has read nothing does not know the file is in WAL
    // mode, and its checkpoints silently do nothing.
    checkpointer_.connection->Exec("PRAGMA journal_mode=WAL");
    checkpointer_.thread = std::thread([this] { RunCheckpoints(); });
    sqlite3_wal_hook(writer_->Handle(), &SqliteStore::OnWalCommit, this);
  }
}

SqliteStore::~SqliteStore() {
  if (checkpointer_.thread.joinable()) {
    sqlite3_wal_hook(writer_->Handle(), nullptr, nullptr);
    {
      std::lock_guard lock(checkpointer_.mutex);
      checkpointer_.stopping = true;
    }
    checkpointer_.wake.notify_one();
    checkpointer_.thread.join();
  }
  checkpointer_.connection.reset();
  readers_.clear();
  writer_.reset();  // the last connection to close checkpoints what is left
}

// SQLite's own rule for when to checkpoint: a WAL of 1000 pages. The
// checkpointer is woken once for every this many pages the WAL grew by, not at
// each commit past it: woken at every commit, it copied and synced the
// database file after each write, and its syncs queued on the disk beside the
// writes' own.
constexpr int kCheckpointPages = 1000;
// The WAL starts again from its beginning only after a checkpoint that copied
// all of it, which a checkpoint beside a steady writer never does. Once the
// background one has copied most of it, the committer copies the few pages
// left between two groups and starts the WAL again (RESTART), waiting at most
// kRestartWaitMs for the reads in progress (new ones read the database file).
// The WAL file keeps its size, so the next writes overwrite it in place, and
// a sync of data written in place costs half that of data that grew the file
// (its size is metadata the sync also has to write).
constexpr int kRestartWaitMs = 20;
// Past this many pages the committer restarts the WAL without waiting for
// the background copy, at most once in kRestartGap, waiting kLongRestartWaitMs.
constexpr int kRestartPages = 2048;
constexpr int kLongRestartWaitMs = 100;
constexpr std::chrono::milliseconds kRestartGap{50};
// Past this many the WAL is restarted however long the reads in progress
// take; writes wait for it meanwhile.
constexpr int kWalLimitPages = 8192;
constexpr int kLimitWaitMs = 2000;
// The writer's own wait for a lock, as every connection opens with.
constexpr int kWriterBusyMs = 5000;

int SqliteStore::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
  auto& store = *static_cast<SqliteStore*>(self);
  store.walPages_.store(pages, std::memory_order_relaxed);
  if (pages < store.checkpointAskedAt_) store.checkpointAskedAt_ = 0;  // the WAL started again
  if (pages >= store.checkpointAskedAt_ + kCheckpointPages) {
    store.checkpointAskedAt_ = pages;
    auto& c = store.checkpointer_;
    {
      std::lock_guard lock(c.mutex);
      c.due = true;
    }
    c.wake.notify_one();
  }
  return SQLITE_OK;
}

void SqliteStore::RunCheckpoints() {
  std::unique_lock lock(checkpointer_.mutex);
  for (;;) {
    checkpointer_.wake.wait(lock, [&] { return checkpointer_.due || checkpointer_.stopping; });
    if (checkpointer_.stopping) return;
    checkpointer_.due = false;
    lock.unlock();
    // Passive: copies what no reader still needs and never blocks a writer
    // or a reader; what it leaves is copied at the next one.
    sqlite3_wal_checkpoint_v2(checkpointer_.connection->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    passivesDone_.fetch_add(1, std::memory_order_release);
    lock.lock();
  }
}

// Runs on the committer, between two groups: the writer's lock is its own,
// so the checkpoint waits only for the reads in progress while the next
// writes queue.
void SqliteStore::RestartWalIfDue() {
  int pages = walPages_.load(std::memory_order_relaxed);
  if (pages < kCheckpointPages) return;
  auto now = std::chrono::steady_clock::now();
  bool copied = passivesDone_.load(std::memory_order_acquire) > passivesAtRestart_;
  bool overLimit = pages >= kWalLimitPages;
  int waitMs = kLimitWaitMs;
  if (!overLimit) {
    bool longDue = pages >= kRestartPages && now - lastRestart_ >= kRestartGap;
    if (!copied && !longDue) return;
    waitMs = copied ? kRestartWaitMs : kLongRestartWaitMs;
  }
  lastRestart_ = now;
  sqlite3* db = writer_->Handle();
  sqlite3_busy_timeout(db, waitMs);
  int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  sqlite3_busy_timeout(db, kWriterBusyMs);
  passivesAtRestart_ = passivesDone_.load(std::memory_order_acquire);
  if (rc == SQLITE_OK) {
    walPages_ = 0;
    checkpointAskedAt_ = 0;
    ++walRestarts_;
  } else {
    ++walRestartsMissed_;
  }
}

void SqliteStore::Migrate() {
  SqliteConnection& c = *writer_;
  c.Exec("BEGIN IMMEDIATE");
  try {
    bool existed = false;
    {
      auto q = c.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'players'");
      existed = q.Step() && q.Int(0) > 0;
    }
    int version = 0;
    {
      auto q = c.Prepare("PRAGMA user_version");
      if (q.Step()) version = int(q.Int(0));
    }
    if (existed && version < 2) MigrateToHashedDevices();
    if (existed && version < 3) c.Exec("ALTER TABLE players ADD COLUMN name_fold INTEGER NOT NULL DEFAULT 1");
    c.Exec(SqliteSchemaSql(ServiceSchema()).c_str());
    c.Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    c.Exec("COMMIT");
  } catch (...) {
    c.TryExec("ROLLBACK");
    throw;
  }
}

// Version 1 kept device ids in the clear: hash them in place.
void SqliteStore::MigrateToHashedDevices() {
  SqliteConnection& c = *writer_;
  c.Exec("ALTER TABLE players RENAME COLUMN device_id TO device_hash");
  std::vector<std::pair<std::string, std::string>> rows;
  {
    auto q = c.Prepare("SELECT player_id, device_hash FROM players");
    while (q.Step()) rows.emplace_back(q.Text(0), q.Text(1));
  }
  for (const auto& [player, device] : rows) {
    auto q = c.Prepare("UPDATE players SET device_hash = ? WHERE player_id = ?");
    q.Bind(Sha256Hex(device)).Bind(player);
    q.Run();
  }
}

// A reader takes the first free connection from a starting point of its own
// thread (so that threads spread over the pool without a shared lock) and
// waits on that starting one when all are busy. Its reads form one
// transaction: one snapshot of committed data, whatever the writer is doing.
void SqliteStore::Read(const std::function<void(StorageTx&)>& work) {
  if (readers_.empty()) {
    Transact(work);
    return;
  }
  static std::atomic<std::size_t> nextStart{0};
  thread_local std::size_t start = nextStart++;
  std::size_t n = readers_.size();
  Reader* reader = nullptr;
  for (std::size_t i = 0; i < n && !reader; ++i) {
    Reader* r = readers_[(start + i) % n].get();
    if (r->mutex.try_lock()) reader = r;
  }
  if (!reader) {
    reader = readers_[start % n].get();
    reader->mutex.lock();
  }
  std::lock_guard lock(reader->mutex, std::adopt_lock);
  SqliteConnection& c = *reader->connection;
  c.Prepare("BEGIN").Run();
  try {
    SqliteTx tx(c);
    work(tx);
    c.Prepare("COMMIT").Run();
  } catch (...) {
    c.TryExec("ROLLBACK");
    throw;
  }
}

// Writes queue up; the first writer that finds no group being committed
// commits the queue's writes (its own among them) as one group and answers
// the others when the group is on disk. Writes that arrive meanwhile form the
// next group, so no write waits for a timer.
void SqliteStore::RunWrite(const std::function<void(StorageTx&)>& work, bool synced) {
  Write write;
  write.work = &work;
  write.synced = synced;
  std::unique_lock lock(queueMutex_);
  queue_.push_back(&write);
  if (gathering_ && queue_.size() >= gatherFor_) gather_.notify_one();
  while (!write.done) {
    if (committing_) {
      write.wake.wait(lock);
      continue;
    }
    committing_ = true;
    std::size_t most = std::max<std::size_t>(1, options_.maxGroup);
    // The writers of the last group are usually about to send their next
    // writes: while they were answered, the first of them came back alone.
    // Gather for a fraction of the last commit's time before starting, so
    // that they share a commit instead of taking turns one by one.
    std::size_t expected = std::min(lastGroup_, most);
    if (expected > 1 && queue_.size() < expected) {
      auto window = std::min<std::chrono::microseconds>(lastCommit_ / 2, kMaxGatherTime);
      gathering_ = true;
      gatherFor_ = expected;
      gather_.wait_for(lock, window, [&] { return queue_.size() >= expected; });
      gathering_ = false;
    }
    std::vector<Write*> group;
    while (!queue_.empty() && group.size() < most) {
      group.push_back(queue_.front());
      queue_.pop_front();
    }
    lock.unlock();
    auto begun = std::chrono::steady_clock::now();
    try {
      RunGroup(group);
    } catch (...) {
      // Only a failure outside the writes themselves (no memory left) ends
      // up here: none of them counts as done.
      for (Write* w : group) {
        if (!w->error) w->error = std::current_exception();
      }
      writer_->TryExec("ROLLBACK");
    }
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun);
    if (!readers_.empty()) RestartWalIfDue();
    std::uint64_t number = walSync_ ? walSync_->Committed() : 0;
    lock.lock();
    committing_ = false;
    lastGroup_ = group.size();
    lastCommit_ = took;
    writes_ += group.size();
    ++groups_;
    // The oldest waiting write commits the next group while this one syncs.
    if (!queue_.empty()) queue_.front()->wake.notify_one();
    Answer(group, number, write, lock);
  }
  lock.unlock();
  if (write.error) std::rethrow_exception(write.error);
}

// Each write of the group runs inside a savepoint: one that throws is rolled
// back alone (its caller gets the error) and the others commit. When SQLite
// loses the whole transaction (an I/O error, a full disk) or the commit
// fails, the writes that had run are run again in a new transaction (a
// write's callback sets everything it hands out on every run); after the
// last attempt they get the error. No write is answered as done unless its
// group committed.
void SqliteStore::RunGroup(std::vector<Write*>& group) {
  constexpr int kAttempts = 3;
  enum class State { Waiting, Ran, Failed };
  std::vector<State> state(group.size(), State::Waiting);
  std::exception_ptr lost;
  SqliteConnection& c = *writer_;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (std::none_of(state.begin(), state.end(), [](State s) { return s == State::Waiting; })) return;
    try {
      c.Prepare("BEGIN IMMEDIATE").Run();
    } catch (...) {
      lost = std::current_exception();
      continue;
    }
    bool whole = true;
    // A write alone needs no savepoint: when it fails, the whole
    // transaction is rolled back.
    bool alone = group.size() == 1;
    for (std::size_t i = 0; i < group.size() && whole; ++i) {
      if (state[i] != State::Waiting) continue;
      try {
        if (!alone) c.Prepare("SAVEPOINT grouped").Run();
        SqliteTx tx(c);
        (*group[i]->work)(tx);
        if (!alone) c.Prepare("RELEASE grouped").Run();
        state[i] = State::Ran;
      } catch (...) {
        group[i]->error = std::current_exception();
        state[i] = State::Failed;
        if (alone || c.InAutocommit() || !c.TryExec("ROLLBACK TO grouped") || !c.TryExec("RELEASE grouped")) {
          whole = false;
          lost = group[i]->error;
        }
      }
    }
    if (whole) {
      try {
        c.Prepare("COMMIT").Run();
        return;  // every write that ran is committed
      } catch (...) {
        lost = std::current_exception();
      }
    }
    if (!c.InAutocommit()) c.TryExec("ROLLBACK");
    for (auto& s : state) {
      if (s == State::Ran) s = State::Waiting;
    }
  }
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (state[i] == State::Waiting) {
      group[i]->error = lost ? lost : std::make_exception_ptr(std::runtime_error("sqlite: write not committed"));
    }
  }
}

void SqliteStore::Answer(std::vector<Write*>& group, std::uint64_t number, const Write& own,
                         std::unique_lock<std::mutex>& lock) {
  // A write answered done may be gone as soon as the lock is let go: the
  // ones left to answer are kept apart first.
  std::vector<Write*> waiting;
  for (Write* w : group) {
    if (walSync_ && w->synced && !w->error) {
      waiting.push_back(w);
      continue;
    }
    w->done = true;
    if (w != &own) w->wake.notify_one();
  }
  if (waiting.empty()) return;
  lock.unlock();
  MakeDurable(waiting, number);
  lock.lock();
  for (Write* w : waiting) {
    w->done = true;
    if (w != &own) w->wake.notify_one();
  }
}

void SqliteStore::MakeDurable(std::vector<Write*>& group, std::uint64_t number) {
  try {
    walSync_->WaitDurable(number);
  } catch (...) {
    for (Write* w : group) {
      if (!w->error) w->error = std::current_exception();
    }
  }
}

SqliteStorage::WriteCounters SqliteStore::Counters() const {
  std::lock_guard lock(queueMutex_);
  return {writes_, groups_, walRestarts_.load(), walRestartsMissed_.load()};
}

std::size_t SqliteStore::QueuedWrites() const {
  std::lock_guard lock(queueMutex_);
  return queue_.size();
}
}  // namespace

std::unique_ptr<SqliteStorage> OpenSqliteStorage(const std::string& path, SqliteOptions options) {
  return std::make_unique<SqliteStore>(path, options);
}

}  // namespace zupi::backend
