#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/audio/ClipCache.h"
#include "platform/audio/Effect.h"
#include "platform/audio/Music.h"
#include "platform/audio/SynthJson.h"

namespace engine::audio {
namespace {

constexpr std::ptrdiff_t kMusicMixedAtOnce = 3;

struct Definition {
  std::filesystem::path file;
  bool isMusic = false;
};

std::vector<Definition> ListDefinitions(const std::filesystem::path& audioDir) {
  std::vector<Definition> found;
  for (auto [folder, isMusic] : {std::pair{"sfx", false}, std::pair{"music", true}}) {
    std::error_code ec;
    // With the error code overload, a missing folder gives an empty iteration instead of an
    // exception, so either folder may be absent.
    for (const auto& entry : std::filesystem::directory_iterator(audioDir / folder, ec)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json") found.push_back({entry.path(), isMusic});
    }
  }
  // Music first: the long jobs start early and the short ones fill the gaps.
  std::sort(found.begin(), found.end(), [](const Definition& a, const Definition& b) {
    return a.isMusic != b.isMusic ? a.isMusic : a.file < b.file;
  });
  return found;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

namespace {
nlohmann::json ParseDefinition(const std::string& name, const std::string& text) {
  nlohmann::json definition = nlohmann::json::parse(text, nullptr, false, true);
  if (definition.is_discarded()) throw DefinitionError(name + ": not valid JSON");
  return definition;
}
Pcm RenderDefinitionText(const std::string& name, const std::string& text, bool isMusic, int sampleRate) {
  const nlohmann::json definition = ParseDefinition(name, text);
  return isMusic ? RenderMusic(ParseMusic(definition, name), sampleRate)
                 : RenderEffect(ParseEffect(definition, name), sampleRate);
}
// A music loop whose rendered samples are in the cache: kept there, read
// again when a device needs them (rendered again if the file went away);
// nullptr when the cache does not hold it.
std::shared_ptr<const ClipData> MusicOnDisk(const ClipCache& cache, const std::filesystem::path& file, uint64_t key,
                                            int sampleRate) {
  const std::string name = file.stem().string();
  std::size_t frames = 0;
  const std::optional<Pcm> shape = cache.Peek(name, key, frames);
  if (!shape) return nullptr;
  auto read = [cache, file, name, key, sampleRate]() -> std::optional<Pcm> {
    if (std::optional<Pcm> pcm = cache.Load(name, key)) return pcm;
    try {
      return RenderDefinitionText(name, ReadFile(file), true, sampleRate);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  return std::make_shared<const ClipData>(name, *shape, frames, read, true);
}
// Turns to mix music loops, taken in the order of their ranks (the costliest
// first): a loop starts once fewer than kMusicMixedAtOnce of those ahead of
// it are still mixing, so the longest ones are never the last to begin.
class MixingTurns {
 public:
  void Take(std::size_t rank) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return rank < finished_ + static_cast<std::size_t>(kMusicMixedAtOnce); });
  }
  void Give() {
    {
      std::lock_guard lock(mutex_);
      ++finished_;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t finished_ = 0;
};

// A music loop to mix: its score, read before any mixing starts.
struct LoopToMix {
  std::size_t definition = 0;
  Score score;
  uint64_t key = 0;
  double cost = 0;
};

// A music loop rendered and written to the cache straight from its mix, then
// read from there like one found in it; in memory only when it could not be
// written. Several loops render at once at a start with an empty cache, so
// their quantised copies are not held beside their mixes.
std::shared_ptr<const ClipData> RenderMusicThroughCache(const ClipCache& cache, const std::filesystem::path& file,
                                                        const LoopToMix& loop, std::size_t rank, int sampleRate,
                                                        MixingTurns& turns) {
  const std::string name = file.stem().string();
  struct Turn {
    MixingTurns& turns;
    Turn(MixingTurns& t, std::size_t rank) : turns(t) { turns.Take(rank); }
    ~Turn() { turns.Give(); }
  } turn(turns, rank);
  const MusicMix mix = MixMusic(loop.score, sampleRate);
  if (cache.StoreMix(name, loop.key, mix.data(), mix.size(), 2, sampleRate, loop.score.peak))
    if (std::shared_ptr<const ClipData> onDisk = MusicOnDisk(cache, file, loop.key, sampleRate)) return onDisk;
  return std::make_shared<const ClipData>(name, Quantise(mix.data(), mix.size(), 2, sampleRate, loop.score.peak), true);
}
}  // namespace

std::shared_ptr<const ClipData> RenderDefinitionFile(const std::filesystem::path& file, bool isMusic, int sampleRate) {
  const std::string name = file.stem().string();
  return std::make_shared<const ClipData>(name, RenderDefinitionText(name, ReadFile(file), isMusic, sampleRate),
                                          isMusic);
}

// Runs `job(i)` for i in [0, count) on `threads` threads, the calling one among them.
template <class Job>
void RunOnThreads(unsigned threads, std::size_t count, Job&& job) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < std::min<std::size_t>(threads, count); ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

ClipLibrary ClipLibrary::Load(const std::filesystem::path& audioDir, const ClipLoadOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  const std::vector<Definition> definitions = ListDefinitions(audioDir);
  std::vector<std::shared_ptr<const ClipData>> rendered(definitions.size());
  std::vector<std::string> errors(definitions.size());
  std::atomic<std::size_t> cached{0};
  const ClipCache cache(options.cacheDir);
  const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  auto guarded = [&](std::size_t i, auto&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      errors[i] = e.what();
    }
  };
  // The music loops first: those in the cache are only looked at; the
  // others are read and put in order, the most work first.
  std::vector<std::optional<LoopToMix>> loops(definitions.size());
  const auto musicCount = static_cast<std::size_t>(
      std::count_if(definitions.begin(), definitions.end(), [](const Definition& d) { return d.isMusic; }));
  RunOnThreads(threads, musicCount, [&](std::size_t i) {  // listed first
    const Definition& d = definitions[i];
    guarded(i, [&] {
      const std::string name = d.file.stem().string(), text = ReadFile(d.file);
      const uint64_t key = ClipCache::KeyOf(text, true, options.sampleRate);
      if ((rendered[i] = MusicOnDisk(cache, d.file, key, options.sampleRate))) {
        ++cached;
        return;
      }
      Score score = ParseMusic(ParseDefinition(name, text), name);
      const double cost = MixCost(score, options.sampleRate);
      loops[i] = LoopToMix{i, std::move(score), key, cost};
    });
  });
  std::vector<const LoopToMix*> toMix;
  for (const auto& loop : loops)
    if (loop) toMix.push_back(&*loop);
  std::stable_sort(toMix.begin(), toMix.end(), [](auto* a, auto* b) { return a->cost > b->cost; });
  // Then the loops to mix, the longest first (a loop's mix is tens of
  // megabytes while it renders: only so many at once keep an empty-cache
  // start's peak down), and the effects fill the other threads.
  std::vector<std::size_t> effects;
  for (std::size_t i = 0; i < definitions.size(); ++i)
    if (!definitions[i].isMusic) effects.push_back(i);
  MixingTurns turns;
  RunOnThreads(threads, toMix.size() + effects.size(), [&](std::size_t job) {
    if (job < toMix.size()) {
      const LoopToMix& loop = *toMix[job];
      guarded(loop.definition, [&] {
        rendered[loop.definition] =
            RenderMusicThroughCache(cache, definitions[loop.definition].file, loop, job, options.sampleRate, turns);
      });
      return;
    }
    const std::size_t i = effects[job - toMix.size()];
    guarded(i, [&] {
      const Definition& d = definitions[i];
      const std::string name = d.file.stem().string(), text = ReadFile(d.file);
      const uint64_t key = ClipCache::KeyOf(text, false, options.sampleRate);
      if (std::optional<Pcm> pcm = cache.Load(name, key)) {
        rendered[i] = std::make_shared<const ClipData>(name, std::move(*pcm), false);
        ++cached;
        return;
      }
      Pcm rendering = RenderDefinitionText(name, text, false, options.sampleRate);
      cache.Store(name, key, rendering);
      rendered[i] = std::make_shared<const ClipData>(name, std::move(rendering), false);
    });
  });

  ClipLibrary library;
  library.cached_ = cached;
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    if (rendered[i]) library.clips_.push_back(std::move(rendered[i]));
    if (!errors[i].empty()) library.errors_.push_back(std::move(errors[i]));
  }
  std::sort(library.clips_.begin(), library.clips_.end(),
            [](const auto& a, const auto& b) { return a->name() < b->name(); });
  auto sameName = [](const auto& a, const auto& b) { return a->name() == b->name(); };
  for (auto it = std::adjacent_find(library.clips_.begin(), library.clips_.end(), sameName); it != library.clips_.end();
       it = std::adjacent_find(it, library.clips_.end(), sameName)) {
    library.errors_.push_back((*it)->name() + ": defined twice (an effect and a music track share the name)");
    it = library.clips_.erase(it + 1) - 1;
  }
  if (definitions.empty()) library.errors_.push_back(audioDir.string() + ": no sound definitions found");
  library.renderSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return library;
}

// Binary search over the sorted names; an unknown name gives nullptr.
std::shared_ptr<const ClipData> ClipLibrary::Find(std::string_view name) const {
  auto it = std::lower_bound(clips_.begin(), clips_.end(), name,
                             [](const auto& clip, std::string_view n) { return clip->name() < n; });
  return it != clips_.end() && (*it)->name() == name ? *it : nullptr;
}

}  // namespace engine::audio
