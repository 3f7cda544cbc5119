/*
 * Turns WAV bytes back into Pcm and fills the clip registry from a folder. DecodeWav walks the
 * chunks, remembers the format chunk and stops at the data chunk that follows it. ReadWavFile
 * feeds it a whole file, and LoadFolder does so for the .wav files of a folder, turning failures
 * into log lines.
 */
#include "platform/audio/WavReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"

namespace engine {
namespace audio {
namespace {

// Does no bounds check: the caller must know that four bytes exist at `at`.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
bool Tag(const std::vector<uint8_t>& b, size_t at, const char* tag) {
  return std::equal(tag, tag + 4, b.begin() + static_cast<long>(at));
}

}  // namespace

bool DecodeWav(const std::vector<uint8_t>& b, Pcm& out, std::string& error) {
  if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = U32(b, at + 4);
    size_t body = at + 8;
    // Streaming writers may leave the size unknown (0 or all ones): take what is there.
    size_t available = b.size() - body;
    // A declared length beyond the end of the buffer is cut to what remains: 5000 declared with
    // 1200 left gives 1200, so the sample reads below stay inside it.
    size_t length = (size == 0 || size > available) ? available : size;
    // The 16 bytes cover the furthest field read here, the bit depth at offsets 14 and 15.
    if (Tag(b, at, "fmt ") && length >= 16) {
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = U32(b, body + 4);
      bits = U16(b, body + 14);
      haveFormat = true;
    } else if (Tag(b, at, "data")) {
      // Samples can't be interpreted before their format is known, so this order ends in "no
      // format chunk".
      if (!haveFormat) break;
      if (format != 1 || bits != 16 || channels < 1 || channels > 2 || rate == 0) {
        error = "only 16-bit integer PCM, mono or stereo, is read";
        return false;
      }
      out.sampleRate = static_cast<int>(rate);
      out.channels = channels;
      // Halving drops an odd last byte instead of reading past the end.
      out.samples.resize(length / 2);
      for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<int16_t>(U16(b, body + 2 * i));
      return true;
    }
    // Chunks are padded to an even length: a body of 5 bytes advances by 6.
    at = body + length + (length & 1);
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

bool ReadWavFile(const std::string& path, Pcm& out, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return DecodeWav(bytes, out, error);
}

}  // namespace audio

int WavClips::LoadFolder(const std::string& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return 0;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".wav") files.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes the clips register in the same order on
  // each machine.
  std::sort(files.begin(), files.end());
  int added = 0;
  for (const auto& file : files) {
    audio::Pcm pcm;
    std::string error;
    if (!audio::ReadWavFile(file.string(), pcm, error)) {
      Debug::LogWarning("WAV " + file.string() + ": " + error);
      continue;
    }
    AudioClips::Add(file.stem().string(), std::move(pcm));
    ++added;
  }
  return added;
}

}  // namespace engine
