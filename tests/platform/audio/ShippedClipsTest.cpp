#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "AudioTestUtil.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/ExportAudio.h"

using namespace audiotest;
using engine::audio::ClipLibrary;

namespace {

std::filesystem::path AssetsDir() {
  const char* fromEnv = std::getenv("ZUPI_ASSETS");
  return fromEnv ? std::filesystem::path(fromEnv) : std::filesystem::path(ZUPI_SOURCE_DIR) / "assets";
}

// Rendered once for the whole suite: it is the same work the game does at
// start-up.
const ClipLibrary& Shipped() {
  static const ClipLibrary library = ClipLibrary::Load(AssetsDir() / "audio");
  return library;
}

// Every clip that a sound slot or another component of the game asks for.
const char* const kRequired[] = {
    "jump_1",       "jump_2",       "jump_3",    "jump_4",     "enemy_die_1",  "enemy_die_2",
    "enemy_die_3",  "fart",         "chocolate", "spring",     "start_level",  "prize",
    "select",       "back",         "error",     "lock",       "fire",         "fall",
    "going_to_die", "prize_scroll", "star_bell", "enemy_near", "bath_tub",     "crystal_break",
    "spike",        "drum_roll",    "cheers",    "music_city", "music_forest", "music_fairground",
    "music_menu",
};

TEST(ShippedClips, AllDefinitionsRenderAndEverySlotHasItsClip) {
  for (const std::string& error : Shipped().Errors()) ADD_FAILURE() << error;
  for (const char* name : kRequired) EXPECT_NE(Shipped().Find(name), nullptr) << name;
  EXPECT_EQ(Shipped().Find("no_such_clip"), nullptr);
}

TEST(ShippedClips, EffectsAreShortMonoUnclippedAndStartAndEndSilent) {
  for (const auto& clip : Shipped().Clips()) {
    if (clip->isMusic()) continue;
    const engine::audio::Pcm& pcm = clip->pcm();
    SCOPED_TRACE(clip->name());
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_GT(clip->LengthSeconds(), 0.05);
    EXPECT_LT(clip->LengthSeconds(), 3.0);
    EXPECT_LT(Peak(pcm), 32767);
    EXPECT_GT(Peak(pcm), 32767 / 4);  // audible next to the music
    EXPECT_LT(std::abs(pcm.samples.front()), 100);
    EXPECT_LT(std::abs(pcm.samples.back()), 100);
  }
}

TEST(ShippedClips, MusicLoopsLastHalfAMinuteToAMinuteAndJoinCleanly) {
  int tracks = 0;
  for (const auto& clip : Shipped().Clips()) {
    if (!clip->isMusic()) continue;
    ++tracks;
    const engine::audio::Pcm& pcm = clip->pcm();
    SCOPED_TRACE(clip->name());
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_GE(clip->LengthSeconds(), 30.0);
    EXPECT_LE(clip->LengthSeconds(), 60.0);
    EXPECT_LT(Peak(pcm), 32767);
    EXPECT_TRUE(SeamIsSmooth(pcm)) << "seam step " << SeamStep(pcm);
    // Music plays under the effects: well below full scale, but not silent
    // anywhere for long (a broken pattern would leave holes).
    for (double t = 0.0; t + 2.0 <= clip->LengthSeconds(); t += 2.0) EXPECT_GT(Rms(pcm, t, t + 2.0), 0.02) << t;
  }
  EXPECT_GE(tracks, 3);
}

// Effects and music play together at full volume: the loudest of each must
// add up to less than full scale, and every effect must sit near the music's
// level (its loudest tenth of a second within -6..+9 dB of the music's
// average), so neither buries the other.
TEST(ShippedClips, EffectsSitOnTheMusicAndTheMixStaysUnclipped) {
  int musicPeak = 0, effectPeak = 0;
  double musicRms = 0;
  int tracks = 0;
  for (const auto& clip : Shipped().Clips()) {
    if (!clip->isMusic()) continue;
    musicPeak = std::max(musicPeak, Peak(clip->pcm()));
    musicRms += Rms(clip->pcm(), 0.0, clip->LengthSeconds());
    ++tracks;
  }
  ASSERT_GT(tracks, 0);
  musicRms /= tracks;
  for (const auto& clip : Shipped().Clips()) {
    if (clip->isMusic()) continue;
    SCOPED_TRACE(clip->name());
    effectPeak = std::max(effectPeak, Peak(clip->pcm()));
    double loudest = 0;
    for (double t = 0.0; t + 0.1 <= clip->LengthSeconds(); t += 0.05)
      loudest = std::max(loudest, Rms(clip->pcm(), t, t + 0.1));
    double db = 20 * std::log10(loudest / musicRms);
    EXPECT_GT(db, -6.0);
    EXPECT_LT(db, 9.0);
  }
  EXPECT_LT(musicPeak + effectPeak, 32767);
}

TEST(ShippedClips, ExportWritesOneWavPerClip) {
  const auto out = std::filesystem::temp_directory_path() / "zupi_export_test";
  std::filesystem::remove_all(out);
  ASSERT_EQ(engine::audio::ExportAllClips(AssetsDir().string(), out.string()), 0);
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(out)) written.insert(entry.path().filename().string());
  std::set<std::string> expected;
  for (const auto& clip : Shipped().Clips()) expected.insert(clip->name() + ".wav");
  EXPECT_EQ(written, expected);
  std::filesystem::remove_all(out);
  EXPECT_NE(engine::audio::ExportAllClips((AssetsDir() / "no_such_folder").string(), out.string()), 0);
  std::filesystem::remove_all(out);
}

}  // namespace
