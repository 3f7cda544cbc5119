// The device's persistent store of integers and strings (the player's profile lives here).
//
// Lifecycle: construct once with the data folder; the constructor opens (or creates)
// <folder>/store.db and never throws. Outside a Batch every Set/Delete is committed and synced
// to disk before it returns; inside one, the batch's writes are committed and synced together
// when it ends. Either way a process killed at any moment keeps every completed write (or
// batch) and never sees a half-written value or half a batch. A store file that cannot be used is reported through the
// log callback, renamed to store.db.corrupt-<unix time> (kept, never deleted) and replaced by a fresh one; if no file
// can be used at all, the store keeps working in memory and persistent() is false. The destructor closes the database.
// Calls are serialised internally, so any thread may use it; a Batch holds the store for its thread until it ends.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  // Levels passed to the log callback.
  enum LogLevel : int { kLog = 0, kWarning = 1, kError = 2 };
  using LogFn = std::function<void(int level, const std::string& message)>;

  // Without a log callback, warnings and errors go to standard error.
  explicit KeyValueStore(std::string folder, LogFn log = {});
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // A key holds either an integer or a string: setting one type replaces the other.
  void SetInt(const std::string& key, int64_t v);
  int64_t GetInt(const std::string& key, int64_t fallback = 0) const;  // absent or string -> fallback
  void SetString(const std::string& key, const std::string& v);
  std::string GetString(const std::string& key,
                        const std::string& fallback = "") const;  // absent or int -> fallback
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);  // an absent key is harmless
  void DeleteAll();

  // One transaction for a group of writes (a profile save):
  //   { KeyValueStore::Batch batch(store); store.SetInt(...); store.SetString(...); }
  // The writes made while the outermost batch lives land together when it ends, or not at
  // all if the process dies first. Batches nest (only the outermost commits); a batch left by
  // an exception rolls its writes back. Reads inside a batch see its writes.
  class Batch {
   public:
    explicit Batch(KeyValueStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    KeyValueStore& store_;
    std::unique_lock<std::recursive_mutex> lock_;
    int exceptions_;
  };

  // Every key as one compact JSON object, keys sorted bytewise: ints as numbers, strings as strings.
  std::string DumpJson() const;

  // Reads the store of `folder` without changing anything on disk: no folder is made,
  // nothing is moved aside or created. The keys as DumpJson gives them ("{}" when there is
  // no store yet), or nothing, with the reason in `why`, when the file is no usable store.
  static std::optional<std::string> DumpFolder(const std::string& folder, std::string& why);

  // The database file this store uses (or meant to use, when running in memory).
  const std::string& path() const;
  // False when the store runs in memory because no file could be used.
  bool persistent() const;

  // $XDG_DATA_HOME/zupi when that is an absolute path, else $HOME/.local/share/zupi.
  static std::string DefaultFolder();

 private:
  enum class OpenOutcome { kOk, kLeftAlone, kBroken };

  OpenOutcome OpenFile(std::string& why);
  bool OpenInMemory();
  bool PrepareSchemaAndStatements(std::string& why);
  bool MoveAside(std::string& aside, std::string& why);
  void Close();
  void Write(sqlite3_stmt* statement, const char* what, const std::string& key);
  void Log(int level, const std::string& message) const;

  std::string folder_;
  std::string path_;
  LogFn log_;
  bool persistent_ = false;
  void BeginBatch();
  void EndBatch(bool commit);

  mutable std::recursive_mutex mutex_;
  int batchDepth_ = 0;
  bool inTransaction_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* delete_all_ = nullptr;
  sqlite3_stmt* dump_ = nullptr;
};

}  // namespace engine
