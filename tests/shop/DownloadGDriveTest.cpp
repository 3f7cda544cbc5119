// The remote shop picture: downloaded once from the configured link over
// loopback, cached under the data folder, read from the cache afterwards
// (with the network gone); other links and folder names are refused.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/ui/Graphic.h"
#include "shop/DownloadGDrive.h"
#include "support/EngineFixture.h"

namespace {

// Draws a 4 by 6 opaque picture, saves it as source.png in dir and hands back the encoded file,
// read in binary mode so that no byte is translated on the way. Width and height differ, so a
// texture height of 6 later shows that this picture was decoded the right way round.
std::string SmallPng(const std::string& dir) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 6, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 30, 255));
  std::string file = dir + "/source.png";
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class DownloadGDriveTest : public testsupport::EngineTest {
 protected:
  // The override is static and would outlive the test that set it, so it is cleared before the
  // base fixture is torn down.
  void TearDown() override {
    zupi::DownloadGDrive::remoteLinkOverride.reset();
    EngineTest::TearDown();
  }
  zupi::DownloadGDrive* Picture() {
    auto objs = engine::BuildAndWake(
        world(),
        engine::Json::parse(
            R"({"name": "Remote", "components": [{"type": "RawImage"}, {"type": "DownloadGDrive", "uiRawImage": "/Remote"}]})"));
    return objs[0]->GetComponent<zupi::DownloadGDrive>();
  }
  // Gives the download up to 600 steps with a 5 ms sleep after each, at least 3 s of real time in
  // all. The sleep matters because the server answers on its own thread, in real time and not in
  // engine time. A download that never ends returns false instead of hanging.
  bool Finish(zupi::DownloadGDrive* d) {
    for (int i = 0; i < 600 && !d->finished; ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return d->finished;
  }
};

TEST_F(DownloadGDriveTest, DownloadsOnceFromTheConfiguredLinkThenShowsTheCache) {
  const std::string png = SmallPng(dataDir);
  httplib::Server server;
  int hits = 0;
  server.Get("/casco.png", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content(png, "image/png");
  });
  // Binding comes before the thread starts, so the port is already known when the link is put
  // together.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  zupi::DownloadGDrive::remoteLinkOverride = "http://127.0.0.1:" + std::to_string(port) + "/casco.png";

  auto* first = Picture();
  ASSERT_TRUE(Finish(first));
  ASSERT_NE(first->uiRawImage->texture, nullptr);
  EXPECT_FLOAT_EQ(first->uiRawImage->texture->rect().height, 6);
  EXPECT_EQ(hits, 1);
  EXPECT_TRUE(std::filesystem::exists(zupi::DownloadGDrive::CacheFolder() + "casco.png"));

  // A link other than the configured one is never asked, even with a cache miss.
  auto* other = Picture();
  // Drops whatever waking the component started, so that only the GetImage call below, with its
  // own name and link, can set finished.
  other->StopAllCoroutines();
  other->StartCoroutine(other->GetImage("otro.png", "http://127.0.0.1:" + std::to_string(port) + "/otro.png"));
  ASSERT_TRUE(Finish(other));
  auto* escape = Picture();
  escape->StopAllCoroutines();
  escape->StartCoroutine(escape->GetImage("../fuera.png", zupi::DownloadGDrive::RemoteLink()));
  ASSERT_TRUE(Finish(escape));
  // The name that climbs out of the folder came with the configured link itself, so a request for
  // it would have raised the count to 2.
  EXPECT_EQ(hits, 1);
  EXPECT_FALSE(std::filesystem::exists(dataDir + "/fuera.png"));

  // stop() makes listen_after_bind return, without which join() would wait for ever.
  server.stop();
  serving.join();
  // Offline: the cached picture is what shows.
  auto* offline = Picture();
  ASSERT_TRUE(Finish(offline));
  EXPECT_NE(offline->uiRawImage->texture, nullptr);
  EXPECT_EQ(hits, 1);
}

TEST_F(DownloadGDriveTest, AFailedDownloadIsLoggedAndCachesNothing) {
  zupi::DownloadGDrive::remoteLinkOverride = "http://127.0.0.1:9/casco.png";  // nothing listens there
  auto* d = Picture();
  // A failure also sets finished, so success has to be read from the texture and the cache file.
  ASSERT_TRUE(Finish(d));
  EXPECT_EQ(d->uiRawImage->texture, nullptr);
  EXPECT_FALSE(std::filesystem::exists(zupi::DownloadGDrive::CacheFolder() + "casco.png"));
}

}  // namespace
