/*
 * Keeps rasterised pictures on disk so that they can be read back instead of being made again. A
 * file is a fixed header followed by tightly packed rows of four-byte pixels, and its name comes
 * from the key. Store copies the pixels and hands them to one writer shared by the whole process;
 * Load waits for that writer before it looks for a file. A file that does not match in every
 * header field and in length is treated as absent.
 */
#include "platform/render/RasterCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CacheFiles.h"

namespace engine::render {
namespace {

constexpr char kMagic[4] = {'Z', 'R', 'G', 'B'};
// Raise this when the file layout changes; Load then ignores files written with the old number.
constexpr uint32_t kFormat = 1;

// Written and read as raw memory, so its layout is the file format. The size check below guards
// against padding.
struct Header {
  char magic[4];
  uint32_t format;
  uint32_t w;
  uint32_t h;
  uint64_t key;
};
static_assert(sizeof(Header) == 24);

// Raster files are written by a thread of their own: a first start makes
// dozens of pictures, and creating a file costs a frame about as much as
// rasterising one. The files still due are written before the process ends;
// beyond a few megabytes of them a file is written at once, so that copies
// waiting for the writer never add much to the resident set.
class FileWriter {
 public:
  static FileWriter& Instance() {
    static FileWriter writer;
    return writer;
  }
  void Add(std::filesystem::path file, std::vector<char> bytes) {
#if defined(__EMSCRIPTEN__)
    Write(file, bytes);  // no threads in the browser build
#else
    constexpr size_t kMostDueBytes = 2 << 20;
    std::unique_lock lock(mutex_);
    if (dueBytes_ + bytes.size() > kMostDueBytes) {
      // Released before the slow write, so the writer thread and other callers are not held up.
      lock.unlock();
      Write(file, bytes);
      return;
    }
    dueBytes_ += bytes.size();
    due_.push_back({std::move(file), std::move(bytes)});
    // The thread starts with the first queued file, so a run that stores nothing never creates
    // one.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_one();
#endif
  }
  // Waits for every file handed over so far.
  void Flush() {
    std::unique_lock lock(mutex_);
    // The file being written has already left the queue, so an empty queue alone does not mean
    // that all is on disk.
    idle_.wait(lock, [this] { return due_.empty() && !writing_; });
  }
  ~FileWriter() {
    {
      std::lock_guard lock(mutex_);
      // Set under the lock, or the writer could miss it between testing its condition and going to
      // sleep.
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Due {
    std::filesystem::path file;
    std::vector<char> bytes;
  };
  static void Write(const std::filesystem::path& file, const std::vector<char>& bytes) {
    cachefiles::WriteWhole(
        file, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
  }
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !due_.empty(); });
      // Reached with an empty queue only when stopping, so files still queued at exit are written
      // first.
      if (due_.empty()) return;
      Due next = std::move(due_.front());
      due_.pop_front();
      writing_ = true;
      lock.unlock();
      Write(next.file, next.bytes);
      lock.lock();
      // Counted off only after the write, as the bytes stay in memory until then.
      dueBytes_ -= next.bytes.size();
      writing_ = false;
      idle_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Due> due_;
  size_t dueBytes_ = 0;  // of the files handed over and not yet written
  bool writing_ = false, stop_ = false;
  std::thread thread_;
};

}  // namespace

std::filesystem::path RasterCache::DefaultFolder() { return cachefiles::Folder("sprites"); }

uint64_t RasterCache::KeyOf(std::string_view bytes, int w, int h) {
  // Part of the key, so pictures made with another SDL_image version are not reused.
  const std::string version = std::to_string(SDL_IMAGE_MAJOR_VERSION) + "." + std::to_string(SDL_IMAGE_MINOR_VERSION) +
                              "." + std::to_string(SDL_IMAGE_PATCHLEVEL);
  uint64_t k = cachefiles::Hash(cachefiles::kHashStart,
                                "svg|" + version + "|" + std::to_string(w) + "x" + std::to_string(h) + "|");
  return cachefiles::Hash(k, bytes);
}

std::filesystem::path RasterCache::FileFor(uint64_t key) const {
  // An empty path tells Load and Store that the cache is off.
  if (!enabled()) return {};
  return folder_ / (cachefiles::Hex(key) + ".rgba");
}

// The caller owns the returned surface; null means the picture has to be made afresh.
SDL_Surface* RasterCache::Load(uint64_t key, int w, int h) const {
  std::filesystem::path file = FileFor(key);
  if (file.empty() || w <= 0 || h <= 0) return nullptr;
  FileWriter::Instance().Flush();
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  Header hd{};
  if (!in.read(reinterpret_cast<char*>(&hd), sizeof hd)) return nullptr;
  if (std::memcmp(hd.magic, kMagic, 4) != 0 || hd.format != kFormat || hd.key != key ||
      hd.w != static_cast<uint32_t>(w) || hd.h != static_cast<uint32_t>(h))
    return nullptr;
  const size_t row = static_cast<size_t>(w) * 4;
  std::error_code ec;
  // Catches files cut short: a 2 x 3 picture must be exactly 24 + 24 = 48 bytes.
  if (std::filesystem::file_size(file, ec) != sizeof hd + row * static_cast<size_t>(h) || ec) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return nullptr;
  bool ok = true;
  // Read row by row, because a surface's pitch may be wider than its pixels.
  for (int y = 0; y < h && ok; ++y)
    ok = static_cast<bool>(
        in.read(static_cast<char*>(s->pixels) + static_cast<size_t>(y) * s->pitch, static_cast<std::streamsize>(row)));
  if (!ok) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

void RasterCache::Store(uint64_t key, SDL_Surface* s) const {
  std::filesystem::path file = FileFor(key);
  // Other pixel formats are not stored, since Load always rebuilds this one.
  if (file.empty() || !s || s->format->format != SDL_PIXELFORMAT_ABGR8888) return;
  const Header hd{{'Z', 'R', 'G', 'B'}, kFormat, static_cast<uint32_t>(s->w), static_cast<uint32_t>(s->h), key};
  const size_t row = static_cast<size_t>(s->w) * 4;
  // A copy of its own lets the caller free the surface while the file still waits.
  std::vector<char> bytes(sizeof hd + row * static_cast<size_t>(s->h));
  std::memcpy(bytes.data(), &hd, sizeof hd);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(bytes.data() + sizeof hd + row * static_cast<size_t>(y),
                static_cast<const char*>(s->pixels) + static_cast<size_t>(y) * s->pitch, row);
  SDL_UnlockSurface(s);
  FileWriter::Instance().Add(std::move(file), std::move(bytes));
}

}  // namespace engine::render
