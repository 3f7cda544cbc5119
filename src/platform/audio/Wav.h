// Wav: encodes Pcm as a canonical RIFF/WAVE file (PCM, 16 bit), in memory
// for the mixer to load and on disk for people to listen to. Stateless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Pcm.h"

namespace engine::audio {

// The complete file contents: 44-byte header followed by the samples,
// little-endian whatever the host order.
std::vector<uint8_t> EncodeWav(const Pcm& pcm);

// Writes EncodeWav(pcm) to path; false (and nothing half-written left
// behind under that name) when the file cannot be written.
bool WriteWavFile(const std::string& path, const Pcm& pcm);

}  // namespace engine::audio
