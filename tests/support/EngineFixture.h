// A headless engine for tests: assets from the source tree, a private data
// folder, quiet log, fixed frame delta.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/CommandLine.h"
#include "platform/Engine.h"
#include "platform/ui/Texts.h"

namespace testsupport {

inline std::string MakeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zupi-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  return made ? std::string(made) : std::string("/tmp");
}

// The command line of a headless run of the whole app in `dir`.
inline engine::CommandLine HeadlessRun(const std::string& scene, double seconds, uint32_t seed,
                                       const std::string& dir) {
  engine::CommandLine cl;
  cl.headless = true;
  cl.scene = scene;
  cl.seconds = seconds;
  cl.seed = seed;
  cl.dataDir = dir;
  cl.assetsDir = std::string(ZUPI_SOURCE_DIR "/assets");
  return cl;
}

// The same with the demo player, writing its summary to dir/s.json.
inline engine::CommandLine HeadlessAutoplay(const std::string& scene, double seconds, uint32_t seed,
                                            const std::string& dir) {
  engine::CommandLine cl = HeadlessRun(scene, seconds, seed, dir);
  cl.autoplay = true;
  cl.summaryFile = dir + "/s.json";
  return cl;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Texts::ResetForTests();
    engine::Texts::SetSystemLanguageForTests(engine::Language::Spanish);
    dataDir = MakeTempDir();
    engine::EngineOptions opt;
    opt.assetsDir = ZUPI_SOURCE_DIR "/assets";
    opt.dataDir = dataDir;
    opt.headless = true;
    opt.logToStderr = std::getenv("ZUPI_TEST_LOG") != nullptr;
    opt.seed = 1234;
    eng = std::make_unique<engine::Engine>(opt);
    engine::Log::ClearCaptured();
  }
  void TearDown() override {
    eng.reset();
    engine::Texts::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  engine::World& world() { return eng->world(); }
  void Step(int frames = 1) { eng->RunFrames(frames, dt); }
  void RunFor(float seconds) { eng->RunFor(seconds, dt); }

  float dt = 1.f / 60.f;
  std::string dataDir;
  std::unique_ptr<engine::Engine> eng;
};

}  // namespace testsupport
