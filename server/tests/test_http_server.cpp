// The HTTP server's own rules (address and secret) and the zupi-backend
// executable: it serves on loopback and stops cleanly on SIGTERM.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <thread>

#include "BackendTestSupport.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

TEST(HttpServer, RefusesANonLoopbackAddressWithoutASecret) {
  BackendHarness h(Transport::InProcess);
  RequestHandler handler(h.Service());
  HttpServerOptions open;
  open.host = "0.0.0.0";
  HttpServer server(handler, open);
  EXPECT_THROW(server.Bind(), std::runtime_error);

  HttpServerOptions named;
  named.host = "localhost";
  named.logRequests = false;
  HttpServer local(handler, named);
  EXPECT_GT(local.Bind(), 0) << "localhost resolves to loopback";
  EXPECT_TRUE(IsLoopbackAddress(local.BoundAddress())) << local.BoundAddress();

  struct Case {
    const char* address;
    bool loopback;
  };
  for (Case c : {Case{"127.0.0.1", true}, Case{"127.45.6.7", true}, Case{"::1", true},
                 Case{"::ffff:127.0.0.1", true}, Case{"0.0.0.0", false}, Case{"::", false},
                 Case{"192.168.1.20", false}, Case{"::ffff:10.0.0.1", false}, Case{"localhost", false},
                 Case{"127.attacker.example", false}}) {
    EXPECT_EQ(IsLoopbackAddress(c.address), c.loopback) << c.address;
  }
}

TEST(HttpServer, WithASecretEveryRequestMustCarryIt) {
  BackendHarness h(Transport::InProcess);
  RequestHandler handler(h.Service());
  HttpServerOptions options;
  options.serverSecret = "s3cret-for-tests";
  options.logRequests = false;
  HttpServer server(handler, options);
  std::string address = "127.0.0.1:" + std::to_string(server.Start());
  json login = {{"deviceId", "device-secret"}, {"createAccount", true}};

  auto without = MakeHttpClient(address);
  EXPECT_EQ(AwaitAnswer(*without, "login", login).error.status, 403);
  auto wrong = MakeHttpClient(address, "guess");
  EXPECT_EQ(AwaitAnswer(*wrong, "login", login).error.status, 403);
  auto right = MakeHttpClient(address, "s3cret-for-tests");
  EXPECT_TRUE(AwaitAnswer(*right, "login", login).ok);
}

TEST(HttpServer, LoginsArePacedPerRemoteAddress) {
  BackendHarness h(Transport::InProcess);
  RequestHandler handler(h.Service());
  HttpServerOptions options;
  options.logRequests = false;
  options.loginsPerSecondPerAddress = 0.01;
  options.loginBurstPerAddress = 3;
  HttpServer server(handler, options);
  auto client = MakeHttpClient("127.0.0.1:" + std::to_string(server.Start()));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(
        AwaitAnswer(*client, "login", {{"deviceId", "d" + std::to_string(i)}, {"createAccount", true}}).ok);
  }
  auto refused = AwaitAnswer(*client, "login", {{"deviceId", "d9"}, {"createAccount", true}});
  EXPECT_EQ(refused.error.status, 429);
  EXPECT_EQ(h.Rows("players"), 3);
}

TEST(HttpServer, AnUnreachableServerIsAnAnswerNotAHang) {
  auto client = MakeHttpClient("127.0.0.1:1");
  auto a = AwaitAnswer(*client, "login", {{"deviceId", "d"}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error.status, 0);
}

// Reads the executable's log until the line announcing its port.
int ReadPort(FILE* log, std::string& seen) {
  char line[1024];
  std::regex port(R"(event=listening .*port=(\d+))");
  while (std::fgets(line, sizeof line, log)) {
    seen += line;
    std::cmatch m;
    if (std::regex_search(line, m, port)) return std::stoi(m[1]);
  }
  return -1;
}

TEST(ZupiBackendExecutable, ServesOnLoopbackAndStopsOnSigterm) {
  std::string db = std::filesystem::temp_directory_path() / ("zupi-exe-" + std::to_string(getpid()) + ".db");
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    execl(ZUPI_BACKEND_EXE, ZUPI_BACKEND_EXE, "--db", db.c_str(), "--listen", "127.0.0.1:0", "--data",
          ZUPI_BACKEND_DATA_DIR, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  FILE* log = fdopen(pipeFds[0], "r");
  std::string seen;
  int port = ReadPort(log, seen);
  ASSERT_GT(port, 0) << seen;

  auto client = MakeHttpClient("127.0.0.1:" + std::to_string(port));
  auto login = AwaitAnswer(*client, "login", {{"deviceId", "device-exe"}, {"createAccount", true}});
  ASSERT_TRUE(login.ok) << login.error.message;
  EXPECT_TRUE(AwaitAnswer(*client, "catalog", json::object()).ok);

  std::string token = login.data["sessionToken"];
  client.reset();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  char line[1024];
  while (std::fgets(line, sizeof line, log)) seen += line;
  fclose(log);
  EXPECT_NE(seen.find("event=request route=login status=200"), std::string::npos) << seen;
  EXPECT_NE(seen.find("event=stopped"), std::string::npos) << seen;
  EXPECT_EQ(seen.find(token), std::string::npos) << "tokens are never logged";
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix, ec);
}

}  // namespace
}  // namespace zupi::backend::testing
