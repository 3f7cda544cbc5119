/*
 * Holds a clip's samples, or a reader that fetches them on demand. The id from the shared counter
 * is the key under which the device caches its copy, and the destructor uses it to release that
 * copy.
 */
#include "platform/audio/ClipData.h"

#include <atomic>

#include "platform/audio/AudioDevice.h"

namespace engine::audio {
namespace {
std::atomic<uint64_t> g_nextClipId{1};
}

ClipData::ClipData(std::string name, Pcm pcm, bool isMusic)
    : name_(std::move(name)), pcm_(std::move(pcm)), frames_(pcm_.Frames()), isMusic_(isMusic), id_(g_nextClipId++) {}

ClipData::ClipData(std::string name, const Pcm& shape, std::size_t frames, Reader read, bool isMusic)
    : name_(std::move(name)),
      pcm_{shape.sampleRate, shape.channels, {}},
      frames_(frames),
      read_(std::move(read)),
      isMusic_(isMusic),
      id_(g_nextClipId++) {}

ClipData::~ClipData() { AudioDevice::Instance().ForgetClip(id_); }

// A failed read or a changed shape gives silence of the promised length, so LengthSeconds stays
// true.
Pcm ClipData::ReadOrSilence() const {
  std::optional<Pcm> read = read_();
  if (read && read->sampleRate == pcm_.sampleRate && read->channels == pcm_.channels && read->Frames() == frames_)
    return std::move(*read);
  Pcm silence{pcm_.sampleRate, pcm_.channels, {}};
  silence.samples.assign(frames_ * static_cast<std::size_t>(pcm_.channels), 0);
  return silence;
}

const Pcm& ClipData::pcm() const {
  if (read_)
    std::call_once(loaded_, [this] {
      pcm_ = ReadOrSilence();
      resident_ = true;
    });
  return pcm_;
}

std::shared_ptr<const Pcm> ClipData::Samples() const {
  // For samples in memory the pointer owns nothing and refers into this clip, so the clip must
  // outlive it.
  if (!read_ || resident_) return std::shared_ptr<const Pcm>(std::shared_ptr<const Pcm>{}, &pcm());
  return std::make_shared<const Pcm>(ReadOrSilence());
}

}  // namespace engine::audio
