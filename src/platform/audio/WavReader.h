// WavReader: reads canonical RIFF/WAVE files (integer PCM, 16 bit, mono or
// stereo; other chunks are skipped) into Pcm, and registers every WAV file
// of a folder as an audio clip named after its file ("voz_saludo_0.wav" is
// the clip "voz_saludo_0"), beside the clips rendered from definitions.
//
// Stateless apart from the clips it adds to AudioClips (which keeps them
// for the whole process, as it does every clip).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Pcm.h"

namespace engine {
namespace audio {

// False (with the reason) when the bytes are no 16-bit PCM WAV.
bool DecodeWav(const std::vector<uint8_t>& bytes, Pcm& out, std::string& error);
bool ReadWavFile(const std::string& path, Pcm& out, std::string& error);

}  // namespace audio

class WavClips {
 public:
  // Adds every readable *.wav of the folder as a clip; returns how many.
  // A missing folder adds none; unreadable files are logged and skipped.
  static int LoadFolder(const std::string& folder);
};

}  // namespace engine
