/*
 * Gives each clip a process-wide id and, on destruction, uses it to tell the device to drop what
 * it holds for that clip.
 */
#include "platform/audio/ClipData.h"

#include <atomic>

#include "platform/audio/AudioDevice.h"

namespace engine::audio {
namespace {
// Atomic because ClipLibrary creates clips on several threads at once.
std::atomic<uint64_t> g_nextClipId{1};
}

ClipData::ClipData(std::string name, Pcm pcm, bool isMusic)
    : name_(std::move(name)), pcm_(std::move(pcm)), isMusic_(isMusic), id_(g_nextClipId++) {}

ClipData::~ClipData() { AudioDevice::Instance().ForgetClip(id_); }

}  // namespace engine::audio
