/*
 * Checks the WAV encoder against SDL's loader in memory, then checks that the file writer puts
 * exactly the encoder's bytes on disk. Both tests take their samples from Ramp().
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/Wav.h"

namespace {

// Steps of 61 wrap around in the cast for stereo, yet no value repeats within a buffer, so
// dropped, shifted or swapped samples show up in a comparison.
engine::audio::Pcm Ramp(int channels, int rate) {
  engine::audio::Pcm pcm;
  pcm.channels = channels;
  pcm.sampleRate = rate;
  for (int i = 0; i < 1000 * channels; ++i) pcm.samples.push_back(static_cast<int16_t>(i * 61 - 30000));
  return pcm;
}

// SDL's own reader is the judge: the mixer loads clips through it.
TEST(Wav, SdlReadsBackWhatWasWritten) {
  for (auto [channels, rate] : {std::pair{1, 44100}, std::pair{2, 22050}}) {
    const engine::audio::Pcm pcm = Ramp(channels, rate);
    const std::vector<uint8_t> bytes = engine::audio::EncodeWav(pcm);
    SDL_AudioSpec format;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream itself; `bytes` must stay alive during the call because the
    // stream only points at it.
    ASSERT_NE(
        SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &format, &data, &length),
        nullptr)
        << SDL_GetError();
    EXPECT_EQ(format.freq, rate);
    EXPECT_EQ(format.channels, channels);
    EXPECT_EQ(format.format, AUDIO_S16LSB);
    // Length is in bytes. It must match before memcmp reads that many from both buffers.
    ASSERT_EQ(length, pcm.samples.size() * 2);
    EXPECT_EQ(std::memcmp(data, pcm.samples.data(), length), 0);  // little-endian host
    SDL_FreeWAV(data);
  }
}

TEST(Wav, FileHoldsTheSameBytesAndFailsCleanly) {
  const engine::audio::Pcm pcm = Ramp(1, 44100);
  const auto path = std::filesystem::temp_directory_path() / "zupi_wav_test.wav";
  ASSERT_TRUE(engine::audio::WriteWavFile(path.string(), pcm));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, engine::audio::EncodeWav(pcm));
  std::filesystem::remove(path);

  // The parent folder does not exist, so the write has to fail, and without leaving a ".part"
  // file.
  const auto missing = std::filesystem::temp_directory_path() / "zupi_no_such_dir" / "x.wav";
  EXPECT_FALSE(engine::audio::WriteWavFile(missing.string(), pcm));
  EXPECT_FALSE(std::filesystem::exists(missing.string() + ".part"));
}

}  // namespace
