// The executable's loop as the command line drives it: a headless run of
// the sample scene that quits after --seconds and writes --screenshot.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "platform/App.h"
#include "support/EngineFixture.h"

namespace {

TEST(AppTest, HeadlessRunQuitsOnTimeAndWritesTheScreenshot) {
  std::string dir = testsupport::MakeTempDir();
  std::string shot = dir + "/frame.png";
  std::ofstream(dir + "/input.jsonl") << "{\"t\": 0.5, \"tap\": [0.5, 0.5]}\n{\"t\": 0.6, \"tilt\": 0.3}\n";
  engine::CommandLine cl;
  cl.headless = true;
  cl.scene = "PhysicsSample";
  cl.seconds = 2.0;
  cl.dataDir = dir;
  cl.assetsDir = std::string(ZUPI_SOURCE_DIR "/assets");
  cl.inputScript = dir + "/input.jsonl";
  cl.screenshots = {{shot, 1.5}};
  ASSERT_EQ(engine::RunApp(cl), 0);

  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  // The platform's middle (world (0, -1.6): 192 px above the bottom) is not sky.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  const auto* px = static_cast<const uint8_t*>(rgba->pixels) + (960 - 192) * rgba->pitch + 270 * 4;
  EXPECT_LT(px[2], 128) << "blue " << int(px[2]);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);

  cl.inputScript = dir + "/missing.jsonl";
  EXPECT_EQ(engine::RunApp(cl), 2);  // a missing script is a usage error
  std::filesystem::remove_all(dir);
}

}  // namespace
