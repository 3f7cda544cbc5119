/*
 * Turns Pcm into the bytes of a WAV file and puts them on disk. EncodeWav appends the header and
 * then the samples through small helpers that emit the low byte first, and WriteWavFile saves that
 * buffer under a temporary name before renaming it into place.
 */
#include "platform/audio/Wav.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine::audio {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Pcm& pcm) {
  const uint16_t channels = static_cast<uint16_t>(pcm.channels);
  // Counts bytes over both channels: samples holds the values of all channels, so 1000 stereo
  // frames are 2000 entries and 4000 bytes.
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  const uint32_t blockAlign = channels * 2u;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36 plus the samples.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // integer PCM
  PutU16(out, channels);
  PutU32(out, static_cast<uint32_t>(pcm.sampleRate));
  PutU32(out, static_cast<uint32_t>(pcm.sampleRate) * blockAlign);
  PutU16(out, static_cast<uint16_t>(blockAlign));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (int16_t s : pcm.samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

bool WriteWavFile(const std::string& path, const Pcm& pcm) {
  const std::vector<uint8_t> bytes = EncodeWav(pcm);
  // Write beside the target and rename, so a failed export never leaves a
  // truncated file that a player would then mistake for the real sound.
  const std::string temp = path + ".part";
  {
    // The inner block destroys the stream, flushing it and releasing the handle, before the
    // rename; Windows may refuse to rename an open file.
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      file.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) std::remove(temp.c_str());
  return !ec;
}

}  // namespace engine::audio
