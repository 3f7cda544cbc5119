#include "platform/DeviceIdFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/KeyValueStore.h"
#include "platform/SystemInfo.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxIdBytes = 128;

enum class FileState { kAbsent, kGood, kDamaged, kUnreadable };

struct FileRead {
  FileState state = FileState::kAbsent;
  std::string id;
  std::string why;
};

std::string ErrnoText(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

FileRead ReadIdFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};  // nothing can be there
    return {FileState::kUnreadable, "", ErrnoText("open", errno)};
  }
  std::string bytes;
  char buffer[256];
  ssize_t n = 0;
  while (bytes.size() <= kMaxIdBytes + 1 && (n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
  const int readError = n < 0 ? errno : 0;
  ::close(fd);
  // A folder in the file's place is as unusable as garbage in it; a failing disk may heal.
  if (readError == EISDIR) return {FileState::kDamaged, "", "a folder is in its place"};
  if (readError != 0) return {FileState::kUnreadable, "", ErrnoText("read", readError)};
  if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
  if (!DeviceIdFile::IsWellFormed(bytes))
    return {FileState::kDamaged, "", "it holds " + std::to_string(bytes.size()) + " bytes that are no identifier"};
  return {FileState::kGood, bytes, ""};
}

// Makes a created or renamed entry survive a power cut, not only a kill.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The whole line lands in a temporary file of this process first, so the
// identifier's own file never exists half-written.
bool WriteTemporary(const std::string& temporary, const std::string& id, std::string& why) {
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = ErrnoText("create", errno);
    return false;
  }
  const std::string line = id + "\n";
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  const int writeError = written ? 0 : (errno ? errno : ENOSPC);
  const bool synced = written && ::fsync(fd) == 0;
  const int syncError = synced ? 0 : errno;
  ::close(fd);
  if (synced) return true;
  why = written ? ErrnoText("fsync", syncError) : ErrnoText("write", writeError);
  ::unlink(temporary.c_str());
  return false;
}

// Unique per process and call: two threads, or two processes, never share one.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> calls{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++calls);
}

enum class Created { kCreated, kAlreadyThere, kFailed };

// link() never replaces: of two processes creating the file at once, one
// wins and the other reads the winner's identifier.
Created CreateOnce(const std::string& folder, const std::string& path, const std::string& id, std::string& why) {
  const std::string temporary = TemporaryName(path);
  if (!WriteTemporary(temporary, id, why)) return Created::kFailed;
  Created outcome = Created::kCreated;
  if (::link(temporary.c_str(), path.c_str()) != 0) {
    if (errno == EEXIST || ::access(path.c_str(), F_OK) == 0) {
      outcome = Created::kAlreadyThere;
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {  // a file system without hard links
      why = ErrnoText("rename", errno);
      outcome = Created::kFailed;
    }
  }
  ::unlink(temporary.c_str());
  SyncFolder(folder);
  return outcome;
}

// Two damaged files within one second must not overwrite the first one kept.
bool MoveAside(const std::string& path, std::string& aside, std::string& why) {
  const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
  aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::is_symlink(aside, ec); ++n) aside = base + "." + std::to_string(n);
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    why = ErrnoText("rename", errno);
    return false;
  }
  SyncFolder(fs::path(path).parent_path().string());
  return true;
}

std::string StoredCopy(KeyValueStore* store) {
  if (!store) return "";
  std::string copy = store->GetString(SystemInfo::kDeviceIdKey);
  return DeviceIdFile::IsWellFormed(copy) ? copy : "";
}

// True when the copy is written and will be there at the next start.
bool KeepCopy(KeyValueStore* store, const std::string& id) {
  if (!store) return false;
  if (store->GetString(SystemInfo::kDeviceIdKey) != id) store->SetString(SystemInfo::kDeviceIdKey, id);
  return store->persistent() && store->GetString(SystemInfo::kDeviceIdKey) == id;
}

struct Place {
  std::string folder;
  std::string path;
};

// No usable file: the copy's identifier (else a new one) goes into a new file.
DeviceIdFile::Outcome CreateFile(const Place& place, KeyValueStore* store, const DeviceIdFile::LogFn& log) {
  const std::string copy = StoredCopy(store);
  std::string id = copy.empty() ? DeviceIdFile::NewId() : copy;
  std::string why;
  switch (CreateOnce(place.folder, place.path, id, why)) {
    case Created::kCreated:
      KeepCopy(store, id);
      return {id, true};
    case Created::kAlreadyThere:
      if (FileRead again = ReadIdFile(place.path); again.state == FileState::kGood) {
        KeepCopy(store, again.id);
        return {again.id, true};
      }
      why = "another process left it unreadable";
      break;
    case Created::kFailed:
      break;
  }
  const bool kept = KeepCopy(store, id);
  log("Device id: cannot write " + place.path + " (" + why + "); " +
      (kept ? "the store's copy keeps it until the file can be written"
            : "this start's id is kept nowhere, so no new account is made for it"));
  return {id, kept};
}

}  // namespace

std::string DeviceIdFile::NewId() {
  static const char* digits = "0123456789abcdef";
  // Not the engine's generator: a forced --seed must not make two
  // installations share an identifier.
  std::random_device device;
  std::string out;
  for (int i = 0; i < 32; ++i) out.push_back(digits[device() % 16]);
  return out;
}

bool DeviceIdFile::IsWellFormed(const std::string& id) {
  if (id.empty() || id.size() > kMaxIdBytes) return false;
  for (const char c : id)
    if (c == '\0' || (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("-_.:", c))) return false;
  return true;
}

DeviceIdFile::Outcome DeviceIdFile::Obtain(const std::string& folder, KeyValueStore* store, const LogFn& log) {
  const Place place{folder, (fs::path(folder) / kFileName).string()};
  FileRead read = ReadIdFile(place.path);
  switch (read.state) {
    case FileState::kGood:
      KeepCopy(store, read.id);
      return {read.id, true};
    case FileState::kAbsent:
      return CreateFile(place, store, log);
    case FileState::kDamaged: {
      std::string aside;
      std::string why;
      if (MoveAside(place.path, aside, why)) {
        log("Device id: " + place.path + " is damaged (" + read.why + "); moved it aside to " + aside + " and " +
            (StoredCopy(store).empty() ? "made a new id (the account of the old one cannot be found again)"
                                       : "restored the id from the store's copy"));
        return CreateFile(place, store, log);
      }
      read.why += "; it could not be moved aside: " + why;
      break;
    }
    case FileState::kUnreadable:
      break;
  }
  // Left where it is: the file may be healthy and readable at the next start.
  const std::string copy = StoredCopy(store);
  log("Device id: cannot read " + place.path + " (" + read.why + "); the file is left untouched and " +
      (copy.empty() ? "this start's id is kept nowhere, so no new account is made for it"
                    : "the store's copy is used"));
  if (!copy.empty()) return {copy, store->persistent()};
  return {DeviceIdFile::NewId(), false};
}

bool DeviceIdFile::Replace(const std::string& folder, const std::string& id, std::string& why) {
  if (!IsWellFormed(id)) {
    why = "not an identifier";
    return false;
  }
  const std::string path = (fs::path(folder) / kFileName).string();
  const std::string temporary = TemporaryName(path);
  if (!WriteTemporary(temporary, id, why)) return false;
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    why = ErrnoText("rename", errno);
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace engine
