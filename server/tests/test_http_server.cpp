// The HTTP server's own rules (address and secret) and the zupi-backend
// executable: it serves on loopback and stops cleanly on SIGTERM.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

#include "BackendTestSupport.h"
#include "Log.h"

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
  for (Case c : {Case{"127.0.0.1", true}, Case{"127.45.6.7", true}, Case{"::1", true}, Case{"::ffff:127.0.0.1", true},
                 Case{"0.0.0.0", false}, Case{"::", false}, Case{"192.168.1.20", false}, Case{"::ffff:10.0.0.1", false},
                 Case{"localhost", false}, Case{"127.attacker.example", false}}) {
    EXPECT_EQ(IsLoopbackAddress(c.address), c.loopback) << c.address;
  }
}

// Writes `text` to a file, so that a name can be mapped to an address.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return bool(out);
}

// In a private network namespace whose hosts file maps names that look
// trusted to the any-address, the server must still refuse to start without a
// secret: the decision is on addresses, not on the host text.
TEST(HttpServer, ANameThatLooksLikeLoopbackButIsNotIsRefused) {
  BackendHarness h(Transport::InProcess);
  RequestHandler handler(h.Service());
  // The process id in the name keeps test processes running at the same time from sharing one
  // file.
  std::string hosts = std::filesystem::temp_directory_path() / ("zupi-hosts-" + std::to_string(getpid()));
  ASSERT_TRUE(WriteFile(hosts, "0.0.0.0 127.every.where\n0.0.0.0 localhost\n"));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child reports only through its exit code: the number of servers that bound (0 to 2), or 77
  // when the namespaces or mounts cannot be set up. It leaves with _exit so that the test
  // framework's state and exit handlers, copied by fork, do not run a second time.
  if (pid == 0) {
    // A network namespace of its own: nothing bound here is reachable from outside.
    if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) {
      // The ids are read before the second unshare, because inside a new user namespace they show
      // as the overflow id until a mapping is written. This branch serves an unprivileged user,
      // who gains the right to mount only through a user namespace.
      uid_t uid = getuid();
      gid_t gid = getgid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) _exit(77);
      // The kernel lets an unprivileged process write gid_map only after setgroups has been
      // denied, so this write comes first.
      WriteFile("/proc/self/setgroups", "deny");
      // Each map line reads inside id, outside id, count: for user 1000 the text "0 1000 1" makes
      // that one user root inside the namespace.
      if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        _exit(77);
      }
    }
    // Mounts are made private first, so that the bind mount over /etc/hosts cannot propagate back
    // to the host system. In the other order the machine's own hosts file could be covered.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(hosts.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) {
      _exit(77);
    }
    int bound = 0;
    for (const char* name : {"127.every.where", "localhost"}) {
      HttpServerOptions o;
      o.host = name;
      o.logRequests = false;
      HttpServer server(handler, o);
      try {
        // Reached by both names in turn. Only a Bind that returns raises the count, and each
        // server is destroyed at the end of its round.
        server.Bind();
        ++bound;
      } catch (const std::runtime_error&) {
      }
    }
    _exit(bound);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // The child bind-mounts this file, so it may be removed only once waitpid says the child has
  // ended.
  std::filesystem::remove(hosts);
  // A child killed by a signal has no exit code to read, so a crash fails here instead of passing
  // for a count.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount and network namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "servers started without a secret on a non-loopback address";
}

// A TCP connection to the server from a chosen loopback source address.
int ConnectFrom(const std::string& source, int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(std::uint16_t(port));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// What the server sends within `ms` (empty when nothing, "<closed>" on close).
std::string ReadWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  // A wait of 0 ms only looks at what has already arrived. A poll error gives the same empty text
  // as a timeout.
  if (poll(&p, 1, ms) <= 0) return "";
  char buf[4096];
  ssize_t n = recv(fd, buf, sizeof buf, 0);
  // One recv is made, so the result is at most 4096 bytes and may be just the start of an answer.
  // A reset connection also reads as "<closed>".
  return n > 0 ? std::string(buf, std::size_t(n)) : "<closed>";
}

// The headers are complete and promise 64 body bytes, but only 5 follow, so the server is left
// waiting for the other 59.
const char* kHalfRequest =
    "POST /v1/login HTTP/1.1\r\nHost: zupi\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n{\"dev";

// The limits are small so that the tests can cross them quickly: four workers, one second for
// idling and for a request to arrive, and eight connections per address. The tests put each socket
// they open into fds_, which TearDown closes.
class SlowClients : public ::testing::Test {
 protected:
  void SetUp() override {
    handler_ = std::make_unique<RequestHandler>(h_.Service());
    HttpServerOptions o;
    o.logRequests = false;
    o.loginsPerSecondPerAddress = 0;
    o.threads = 4;
    o.idleTimeoutMs = 1000;
    o.requestTimeoutMs = 1000;
    o.maxConnectionsPerAddress = 8;
    server_ = std::make_unique<HttpServer>(*handler_, o);
    port_ = server_->Start();
  }
  void TearDown() override {
    for (int fd : fds_) close(fd);
    // The server holds a reference to the handler, which was built on the harness's service, so it
    // has to go first.
    server_.reset();
  }
  BackendHarness h_{Transport::InProcess};
  std::unique_ptr<RequestHandler> handler_;
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
  std::vector<int> fds_;
};

// 64 half-sent requests (eight addresses, eight each: within the caps) used to
// hold every worker until their read timeout; a healthy client now answers at once.
TEST_F(SlowClients, HalfSentRequestsDoNotDelayAHealthyClient) {
  for (int i = 0; i < 64; ++i) {
    int fd = ConnectFrom("127.0.0." + std::to_string(10 + i / 8), port_);
    ASSERT_GE(fd, 0);
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would end the whole test process.
    ASSERT_GT(send(fd, kHalfRequest, std::strlen(kHalfRequest), MSG_NOSIGNAL), 0);
    fds_.push_back(fd);
  }
  // The pause lets the server take in the slow requests before the clock starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto begun = std::chrono::steady_clock::now();
  httplib::Client http("127.0.0.1", port_);
  auto health = http.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  auto client = MakeHttpClient("127.0.0.1:" + std::to_string(port_));
  EXPECT_TRUE(AwaitAnswer(*client, "login", {{"deviceId", "device-healthy"}, {"createAccount", true}}).ok);
  auto took = std::chrono::steady_clock::now() - begun;
  // The bound is half of the one-second timeouts, so an answer that had to wait for a slow client
  // to expire would miss it.
  EXPECT_LT(took, std::chrono::milliseconds(500));

  // The slow ones are answered 408 and closed once their time is up.
  for (int fd : fds_) EXPECT_NE(ReadWithin(fd, 2000).find("408"), std::string::npos);
}

TEST_F(SlowClients, OneAddressHoldsOnlyItsShareOfConnections) {
  // Nine connections are one more than maxConnectionsPerAddress.
  for (int i = 0; i < 9; ++i) {
    int fd = ConnectFrom("127.0.0.20", port_);
    ASSERT_GE(fd, 0);
    fds_.push_back(fd);
  }
  // Connections are admitted in any order: exactly one of the nine is refused.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int refusedCount = 0;
  std::vector<int> held;
  for (int fd : fds_) {
    // No waiting is needed after the pause above: a refusal is already readable, and a held
    // connection yields an empty text because 300 ms is still short of the one-second idle
    // timeout.
    if (ReadWithin(fd, 0).find("503") != std::string::npos) {
      ++refusedCount;
    } else {
      held.push_back(fd);
    }
  }
  EXPECT_EQ(refusedCount, 1);
  // Another address is not affected.
  httplib::Client http("127.0.0.1", port_);
  auto health = http.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  // Idle connections are let go after the idle time, freeing the address's share.
  ASSERT_FALSE(held.empty());
  // The exact match matters: a connection that never sent a request is closed without any answer,
  // whereas a half-sent request gets a 408.
  EXPECT_EQ(ReadWithin(held[0], 2000), "<closed>");
}

// About 70 addresses holding 62 idle sockets each (and reopening each one the
// server closed) used to fill --max-connections and have every newcomer
// answered 503. One network holds only its share; a newcomer beyond the cap
// is taken and an idle connection of the network holding most is closed for
// it; and while crowded, idle connections wait for their next request only
// briefly.
TEST(HttpServer, ACrowdOfIdleConnectionsCannotKeepANewcomerOut) {
  BackendHarness h(Transport::InProcess);
  RequestHandler handler(h.Service());
  HttpServerOptions o;
  o.logRequests = false;
  o.threads = 4;
  o.idleTimeoutMs = 5000;
  o.crowdedIdleTimeoutMs = 300;
  o.maxConnectionsPerAddress = 8;
  o.maxConnectionsPerNetwork = 40;
  o.maxConnections = 40;
  HttpServer server(handler, o);
  int port = server.Start();
  std::vector<int> crowd;
  for (int i = 0; i < 48; ++i) {
    int fd = ConnectFrom("127.0.0." + std::to_string(10 + i / 8), port);
    ASSERT_GE(fd, 0);
    crowd.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int refusedCount = 0;
  for (int fd : crowd) {
    if (ReadWithin(fd, 0).find("too many connections from this network") != std::string::npos) ++refusedCount;
  }
  EXPECT_EQ(refusedCount, 8);

  int newcomer = ConnectFrom("127.0.1.10", port);
  ASSERT_GE(newcomer, 0);
  const char kHealth[] = "GET /health HTTP/1.1\r\nHost: zupi\r\n\r\n";
  ASSERT_GT(send(newcomer, kHealth, sizeof kHealth - 1, MSG_NOSIGNAL), 0);
  EXPECT_NE(ReadWithin(newcomer, 2000).find("200 OK"), std::string::npos);
  close(newcomer);

  // The crowd's idle connections are let go long before the idle time of 5 s.
  auto begun = std::chrono::steady_clock::now();
  int closed = 0;
  for (int fd : crowd) {
    if (ReadWithin(fd, 1500).find("<closed>") != std::string::npos) ++closed;
    close(fd);
  }
  EXPECT_GE(closed, 39);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(2500));
}

// A request dripping in byte by byte must still arrive within the deadline.
TEST_F(SlowClients, ARequestThatTakesTooLongToArriveIsClosed) {
  int fd = ConnectFrom("127.0.0.30", port_);
  ASSERT_GE(fd, 0);
  fds_.push_back(fd);
  std::string request = kHalfRequest;
  std::string answer;
  auto begun = std::chrono::steady_clock::now();
  // The gap between bytes is at most about 100 ms, well under the idle timeout, so only a limit on
  // the whole request can end this. Sending all 96 bytes would take about 9.6 seconds, far past
  // the 2.5 seconds allowed below.
  for (std::size_t i = 0; i < request.size() && answer.empty(); ++i) {
    // A failed send means the server has already closed its side; the answer it left behind is
    // then picked up after the loop.
    if (send(fd, &request[i], 1, MSG_NOSIGNAL) <= 0) break;
    answer = ReadWithin(fd, 100);
  }
  if (answer.empty()) answer = ReadWithin(fd, 2000);
  EXPECT_NE(answer.find("408"), std::string::npos) << answer;
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(2500));
}

// The same login is tried three times and only the secret differs. A missing secret and a wrong
// one get the same 403.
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
    EXPECT_TRUE(AwaitAnswer(*client, "login", {{"deviceId", "d" + std::to_string(i)}, {"createAccount", true}}).ok);
  }
  auto refused = AwaitAnswer(*client, "login", {{"deviceId", "d9"}, {"createAccount", true}});
  EXPECT_EQ(refused.error.status, 429);
  EXPECT_EQ(h.Rows("players"), 3);
}

// A line per request at 800 requests a second is 9 GB a day. Answered
// requests are sampled (one in N at info, the others at debug); every
// refusal and error is kept.
TEST(HttpServer, AnsweredRequestsAreSampledAndRefusalsAllLogged) {
  std::mutex mutex;
  std::vector<std::string> lines;
  SetLogSink([&](const std::string& line) {
    std::lock_guard lock(mutex);
    if (line.find("event=request") != std::string::npos) lines.push_back(line);
  });
  {
    BackendHarness h(Transport::InProcess);
    RequestHandler handler(h.Service());
    HttpServerOptions options;
    options.requestLogSample = 10;
    HttpServer server(handler, options);
    auto client = MakeHttpClient("127.0.0.1:" + std::to_string(server.Start()));
    ASSERT_TRUE(AwaitAnswer(*client, "login", {{"deviceId", "device-logs"}, {"createAccount", true}}).ok);
    for (int i = 0; i < 29; ++i) ASSERT_TRUE(AwaitAnswer(*client, "catalog", json::object()).ok);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AwaitAnswer(*client, "no-such-route", json::object()).error.status, 404);
  }
  SetLogSink([](const std::string&) {});
  int sampled = 0, refused = 0;
  for (const auto& line : lines) {
    if (line.find("status=200") != std::string::npos && line.find("sampled=10") != std::string::npos) ++sampled;
    if (line.find("status=404") != std::string::npos) ++refused;
  }
  EXPECT_EQ(sampled, 3);  // 30 answered, one in 10
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(lines.size(), 6u);
}

// A log file turns over at half its cap: the file and the one before it
// never hold more than the cap, and the newest lines are in the file.
TEST(HttpServer, TheLogFileTurnsOverWithinItsCap) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zupi-log-" + std::to_string(getpid()) + ".log")).string();
  constexpr std::uintmax_t kCap = 16 * 1024;
  SetLogSink({});
  SetLogFile(path, kCap);
  for (int i = 0; i < 1000; ++i) LogEvent(LogLevel::Warn, "filler", {{"n", std::to_string(i)}});
  SetLogFile("", 0);
  SetLogSink([](const std::string&) {});
  std::uintmax_t total = std::filesystem::file_size(path) + std::filesystem::file_size(path + ".1");
  EXPECT_LE(total, kCap);
  EXPECT_GT(total, kCap / 2);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("n=999\n"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".1");
}

TEST(HttpServer, AnUnreachableServerIsAnAnswerNotAHang) {
  // Nothing is expected to listen on port 1. The status of 0 marks a failure without any HTTP
  // response.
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
          ZUPI_BACKEND_DATA_DIR, "--login-burst", "2", "--login-rate", "0.01", static_cast<char*>(nullptr));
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
  // The per-address login budget is a setting: a burst of 2 here.
  auto other = MakeHttpClient("127.0.0.1:" + std::to_string(port));
  EXPECT_TRUE(AwaitAnswer(*other, "login", {{"deviceId", "device-exe-2"}, {"createAccount", true}}).ok);
  EXPECT_EQ(AwaitAnswer(*other, "login", {{"deviceId", "device-exe-3"}, {"createAccount", true}}).error.status, 429);
  other.reset();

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
  // The first answered request is among the sampled ones; the refusal is always there.
  EXPECT_NE(seen.find("event=request route=login status=200"), std::string::npos) << seen;
  EXPECT_NE(seen.find("event=request route=login status=429"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("route=catalog status=200"), std::string::npos) << seen;
  EXPECT_NE(seen.find("event=stopped"), std::string::npos) << seen;
  EXPECT_EQ(seen.find(token), std::string::npos) << "tokens are never logged";
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix, ec);
}

}  // namespace
}  // namespace zupi::backend::testing
