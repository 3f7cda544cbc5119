// --trace-hash FILE: one line per frame with hashes of what makes a run
// (the hero, the platforms, the score, where the random sequence stands),
// so that two runs of one seed and input script can be compared frame by
// frame and the first frame where they part found.
//
// A line is "frame hero platforms score random", the frame counted from 1
// and each hash 16 hexadecimal digits.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/Engine.h"

namespace zupi {

class FrameTrace : public engine::EngineSystem {
 public:
  struct Hashes {
    uint64_t hero = 0, platforms = 0, score = 0, random = 0;
  };

  explicit FrameTrace(const std::string& file) : out_(file) {}
  // After every update of the frame, before its objects are flushed.
  void Render() override;
  // False when some line could not be written.
  bool Finish() {
    out_.flush();
    return static_cast<bool>(out_);
  }

  static Hashes Take(engine::World& world);
  static std::string Line(uint64_t frame, const Hashes& h);

 private:
  std::ofstream out_;
  uint64_t frame_ = 0;
};

}  // namespace zupi
