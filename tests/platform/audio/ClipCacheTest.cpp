// Rendered clips kept on disk: what is read back is what was rendered, and
// anything that does not match (another key, a cut file, a name that is not
// a plain file name) is a miss rather than a wrong sound.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/audio/ClipCache.h"
#include "platform/audio/ClipLibrary.h"
#include "support/EngineFixture.h"

using engine::audio::ClipCache;
using engine::audio::ClipLibrary;
using engine::audio::ClipLoadOptions;
using engine::audio::Pcm;
namespace fs = std::filesystem;

namespace {

Pcm Sample(int channels, int frames) {
  Pcm p;
  p.sampleRate = 22050;
  p.channels = channels;
  for (int i = 0; i < frames * channels; ++i) p.samples.push_back(static_cast<int16_t>(i * 37 - 3000));
  return p;
}

TEST(ClipCacheTest, ReadsBackWhatWasStoredAndMissesOnAnythingElse) {
  ClipCache cache(fs::path(testsupport::MakeTempDir()) / "audio");
  const Pcm stereo = Sample(2, 500);
  cache.Store("jump_1", 42, stereo);
  std::optional<Pcm> back = cache.Load("jump_1", 42);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->sampleRate, stereo.sampleRate);
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->samples, stereo.samples);

  EXPECT_FALSE(cache.Load("jump_1", 43)) << "another key";
  EXPECT_FALSE(cache.Load("jump_2", 42)) << "another clip";
  // A file cut short (a crash while copying it by hand) is a miss.
  fs::path file = cache.FileFor("jump_1", 42);
  fs::resize_file(file, fs::file_size(file) - 2);
  EXPECT_FALSE(cache.Load("jump_1", 42));

  // Names come from definition files; anything but a plain name stays out of the folder.
  for (const char* bad : {"../escape", "a/b", "", "with space"}) {
    EXPECT_TRUE(cache.FileFor(bad, 1).empty()) << bad;
    cache.Store(bad, 1, stereo);
  }
  EXPECT_FALSE(fs::exists(cache.folder().parent_path() / "escape-0000000000000001.pcm"));

  ClipCache off;
  off.Store("jump_1", 42, stereo);
  EXPECT_FALSE(off.Load("jump_1", 42));
}

// Two builds sharing the folder each find their own render again; renders
// older than the last few of a clip go, and other clips are never touched.
TEST(ClipCacheTest, TheLastRendersOfAClipStayAndOlderOnesGo) {
  ClipCache cache(fs::path(testsupport::MakeTempDir()) / "audio");
  const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
  int written = 0;
  auto store = [&](const char* name, uint64_t key) {
    cache.Store(name, key, Sample(1, 10));
    fs::last_write_time(cache.FileFor(name, key), start + std::chrono::seconds(++written));
  };
  store("jump_10", 1);
  for (int run = 0; run < 3; ++run) {
    store("jump_1", 1);
    store("jump_1", 2);
  }
  EXPECT_TRUE(cache.Load("jump_1", 1));
  EXPECT_TRUE(cache.Load("jump_1", 2));
  store("jump_1", 3);
  store("jump_1", 4);
  EXPECT_FALSE(fs::exists(cache.FileFor("jump_1", 1)));
  for (uint64_t key : {2, 3, 4}) EXPECT_TRUE(fs::exists(cache.FileFor("jump_1", key))) << key;
  EXPECT_TRUE(fs::exists(cache.FileFor("jump_10", 1)));
}

TEST(ClipCacheTest, KeyChangesWithTextKindAndRate) {
  const uint64_t base = ClipCache::KeyOf("{\"a\": 1}", false, 44100);
  EXPECT_EQ(base, ClipCache::KeyOf("{\"a\": 1}", false, 44100));
  EXPECT_NE(base, ClipCache::KeyOf("{\"a\": 2}", false, 44100));
  EXPECT_NE(base, ClipCache::KeyOf("{\"a\": 1}", true, 44100));
  EXPECT_NE(base, ClipCache::KeyOf("{\"a\": 1}", false, 22050));
}

TEST(ClipCacheTest, LibraryLoadsFromTheCacheAndRendersOnlyWhatChanged) {
  const fs::path shipped = fs::path(ZUPI_SOURCE_DIR) / "assets" / "audio" / "sfx";
  const fs::path dir = testsupport::MakeTempDir();
  fs::create_directories(dir / "audio" / "sfx");
  for (const char* name : {"back.json", "select.json"}) fs::copy_file(shipped / name, dir / "audio" / "sfx" / name);
  ClipLoadOptions options;
  options.cacheDir = dir / "cache";

  const ClipLibrary first = ClipLibrary::Load(dir / "audio", options);
  ASSERT_TRUE(first.Errors().empty()) << first.Errors().front();
  ASSERT_EQ(first.Clips().size(), 2u);
  EXPECT_EQ(first.CachedCount(), 0u);

  const ClipLibrary second = ClipLibrary::Load(dir / "audio", options);
  EXPECT_EQ(second.CachedCount(), 2u);
  for (const char* name : {"back", "select"})
    EXPECT_EQ(second.Find(name)->pcm().samples, first.Find(name)->pcm().samples) << name;

  // An edited definition (here only its spacing) is rendered again.
  std::ofstream(dir / "audio" / "sfx" / "select.json", std::ios::app) << "\n";
  const ClipLibrary third = ClipLibrary::Load(dir / "audio", options);
  EXPECT_EQ(third.CachedCount(), 1u);
  EXPECT_EQ(third.Find("select")->pcm().samples, first.Find("select")->pcm().samples);
}

// Music loops are megabytes each: with a cache they stay in its files and
// are read when a device converts them, and read as what was rendered even
// when the file went away meanwhile.
TEST(ClipCacheTest, MusicStaysOnDiskAndReadsBackAsRendered) {
  const fs::path shipped = fs::path(ZUPI_SOURCE_DIR) / "assets" / "audio" / "music" / "music_menu.json";
  const fs::path dir = testsupport::MakeTempDir();
  fs::create_directories(dir / "audio" / "music");
  fs::copy_file(shipped, dir / "audio" / "music" / "music_menu.json");
  const auto rendered = engine::audio::RenderDefinitionFile(shipped, true, 44100);

  ClipLoadOptions options;
  options.cacheDir = dir / "cache";
  for (int load = 0; load < 2; ++load) {  // rendered and stored, then found in the cache
    const ClipLibrary library = ClipLibrary::Load(dir / "audio", options);
    auto music = library.Find("music_menu");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->keptOnDisk()) << load;
    EXPECT_EQ(library.CachedCount(), static_cast<size_t>(load));
    EXPECT_DOUBLE_EQ(music->LengthSeconds(), rendered->LengthSeconds());
    EXPECT_EQ(music->channels(), rendered->channels());
    EXPECT_EQ(music->Samples()->samples, rendered->pcm().samples);
    if (load == 1) {
      fs::remove_all(options.cacheDir);
      EXPECT_EQ(music->Samples()->samples, rendered->pcm().samples) << "rendered again";
      EXPECT_EQ(music->pcm().samples, rendered->pcm().samples);
    }
  }

  options.cacheDir.clear();
  EXPECT_FALSE(ClipLibrary::Load(dir / "audio", options).Find("music_menu")->keptOnDisk());
}

}  // namespace
