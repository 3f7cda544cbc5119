// The browser page served beside the service: which names are files of the
// page's folder, their types and compression, revalidation, and the page
// reached over HTTP next to the service's routes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "BackendTestSupport.h"
#include "WebFiles.h"

namespace zupi::backend::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder of small files whose texts differ, so a body tells which file was
// served. The process id in the folder's name keeps test processes running side by side apart.
class WebFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("zupi-web-files-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind, such as after a crash.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    Write("zupi.html", "<!doctype html>page");
    Write("zupi.js", "script");
    Write("zupi.wasm", "code");
    // The text is not real gzip data: the tests only need to tell the copy from the plain file.
    Write("zupi.wasm.gz", "code, gzipped");
    Write("zupi.data", "data");
    Write("zupi.data.gz", "data, gzipped");
    Write(".hidden", "secret");
    Write("sub/inner.js", "inner");
    // Sets the file an hour newer than its copy, which makes the copy stale whatever the clock's
    // resolution.
    fs::last_write_time(dir / "zupi.data", fs::last_write_time(dir / "zupi.data.gz") + std::chrono::hours(1));
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary, so it is closed and the text written out by the end of the
  // statement; a file already there is replaced.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }

  fs::path dir;
};

TEST_F(WebFolder, ServesThePagesFilesWithTheirTypesAndCompressedCopies) {
  WebFiles files(dir.string());
  struct Case {
    const char* name;
    const char* accept;
    int status;
    const char* type;
    const char* body;
    const char* encoding;
  };
  // An empty name stands for the page itself. A compressed copy is used only when the browser
  // accepts gzip and the copy exists and is not older; asked for by its own name it is a 404, as
  // are hidden files, folders and paths that leave or go below the folder.
  for (const Case& c : {
           Case{"", "", 200, "text/html; charset=utf-8", "<!doctype html>page", nullptr},
           Case{"zupi.js", "gzip", 200, "text/javascript; charset=utf-8", "script", nullptr},
           Case{"zupi.wasm", "gzip, br", 200, "application/wasm", "code, gzipped", "gzip"},
           Case{"zupi.wasm", "br", 200, "application/wasm", "code", nullptr},
           // A copy older than its file is left aside.
           Case{"zupi.data", "gzip", 200, "application/octet-stream", "data", nullptr},
           Case{"zupi.wasm.gz", "gzip", 404, nullptr, "", nullptr},
           Case{".hidden", "", 404, nullptr, "", nullptr},
           Case{"../zupi.html", "", 404, nullptr, "", nullptr},
           Case{"sub/inner.js", "", 404, nullptr, "", nullptr},
           Case{"sub", "", 404, nullptr, "", nullptr},
           Case{"missing.js", "", 404, nullptr, "", nullptr},
       }) {
    SCOPED_TRACE(std::string(c.name) + " accepting '" + c.accept + "'");
    // The last argument is the tag of the copy the browser holds; empty means it holds none, so a
    // full answer is due.
    WebAnswer a = files.Get(c.name, c.accept, "");
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body, c.body);
    // A null in the table means the header must be absent or empty. The count comes first because
    // indexing the map would add the header.
    EXPECT_EQ(a.headers.count("Content-Type") ? a.headers["Content-Type"] : "", c.type ? c.type : "");
    EXPECT_EQ(a.headers.count("Content-Encoding") ? a.headers["Content-Encoding"] : "", c.encoding ? c.encoding : "");
    if (c.status == 200) {
      // In HTTP, no-cache lets the browser keep a copy but makes it ask again before each use,
      // which is what lets a new build show at once.
      EXPECT_EQ(a.headers["Cache-Control"], "no-cache");
    }
  }
}

TEST_F(WebFolder, ABrowsersCopyIsKeptUntilTheFileChanges) {
  WebFiles files(dir.string());
  WebAnswer first = files.Get("zupi.js", "", "");
  const std::string etag = first.headers["ETag"];
  // With an empty tag the next calls would be the same as asking without a copy, so the test stops
  // here.
  ASSERT_FALSE(etag.empty());
  WebAnswer again = files.Get("zupi.js", "", etag);
  EXPECT_EQ(again.status, 304);
  EXPECT_TRUE(again.body.empty());

  // The same WebFiles object must notice the change on its next Get, without being made again.
  Write("zupi.js", "a new build's script");
  WebAnswer changed = files.Get("zupi.js", "", etag);
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body, "a new build's script");
  EXPECT_NE(changed.headers["ETag"], etag);
}

TEST_F(WebFolder, ThePageIsServedBesideTheService) {
  BackendHarness h(Transport::InProcess);
  RequestHandler handler(h.Service());
  HttpServerOptions options;
  options.logRequests = false;
  options.webFolder = dir.string();
  // Declared after the harness and the handler, the server is destroyed before both, so it does
  // not outlive what it serves from.
  HttpServer server(handler, options);
  const std::string address = "127.0.0.1:" + std::to_string(server.Start());

  httplib::Client http("http://" + address);
  // Keeps the client from trying to unpack the body, which is marked gzip but holds plain text.
  http.set_decompress(false);
  auto page = http.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html>page");
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  auto wasm = http.Get("/zupi.wasm", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(wasm);
  EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(wasm->get_header_value("Content-Encoding"), "gzip");
  auto missing = http.Get("/missing.js");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);

  // A login over the same address shows that serving the folder leaves the service's own routes
  // reachable.
  auto client = MakeHttpClient(address);
  EXPECT_TRUE(AwaitAnswer(*client, "login", {{"deviceId", "device-web"}, {"createAccount", true}}).ok);
}

}  // namespace
}  // namespace zupi::backend::testing
