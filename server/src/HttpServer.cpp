#include "HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Log.h"
#include "RateLimiter.h"
#include "RequestHandler.h"
#include "ServiceError.h"
#include "ServiceMetrics.h"
#include "Sha256.h"
#include "WebFiles.h"

namespace zupi::backend {
namespace {

using Clock = std::chrono::steady_clock;

// Bodies a little beyond the request layer's limit still reach it, so that the
// client learns the limit from its JSON 400; the gate refuses larger ones.
constexpr std::size_t kMaxBodyBytes = kMaxRunReportBodyBytes * 2;
constexpr std::size_t kMaxHeadBytes = 16 * 1024;
constexpr std::size_t kKeepAliveMaxRequests = 10'000;
constexpr auto kLinger = std::chrono::milliseconds(2);
constexpr int kMaxRunOnAWorker = 32;
constexpr auto kDrainTime = std::chrono::milliseconds(1000);
constexpr std::size_t kMaxDrainBytes = 4 * 1024 * 1024;

bool IsLoopbackSockaddr(const sockaddr* sa) {
  if (sa->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (sa->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
    if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) return in6->sin6_addr.s6_addr[12] == 127;
  }
  return false;
}

std::string SockaddrText(const sockaddr* sa, int* port = nullptr) {
  char text[INET6_ADDRSTRLEN] = "";
  if (sa->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    if (port) *port = ntohs(in->sin_port);
  } else if (sa->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    if (port) *port = ntohs(in6->sin6_port);
  }
  return text;
}

std::string PeerAddress(int fd, int* port = nullptr) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return "";
  return SockaddrText(reinterpret_cast<sockaddr*>(&ss), port);
}

// The key connection caps and login budgets count against: the address, or
// for IPv6 its /64 network (one subscriber's block: each of its addresses
// would otherwise get a budget of its own).
std::string AddressKey(const std::string& address) {
  in6_addr a{};
  if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &a) != 1) return address;
  if (IN6_IS_ADDR_V4MAPPED(&a)) {
    char v4[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a.s6_addr[12], v4, sizeof v4);
    return v4;
  }
  std::memset(&a.s6_addr[8], 0, 8);
  char text[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, &a, text, sizeof text);
  return std::string(text) + "/64";
}

// The network an address belongs to for the per-network cap: its IPv4 /24,
// or the /48 of an IPv6 address (one site's block).
std::string NetworkKey(const std::string& addressKey) {
  in_addr v4{};
  if (inet_pton(AF_INET, addressKey.c_str(), &v4) == 1) {
    unsigned char* b = reinterpret_cast<unsigned char*>(&v4.s_addr);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + ".0/24";
  }
  std::string text = addressKey.substr(0, addressKey.find('/'));
  in6_addr a{};
  if (inet_pton(AF_INET6, text.c_str(), &a) != 1) return addressKey;
  std::memset(&a.s6_addr[6], 0, 10);
  char out[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, &a, out, sizeof out);
  return std::string(out) + "/48";
}

// Every address `host` resolves to for listening, as the HTTP library binds it.
std::vector<sockaddr_storage> ResolveForListening(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), "0", &hints, &found) != 0) return {};
  std::vector<sockaddr_storage> out;
  for (addrinfo* a = found; a; a = a->ai_next) {
    sockaddr_storage ss{};
    std::memcpy(&ss, a->ai_addr, std::min<std::size_t>(a->ai_addrlen, sizeof ss));
    out.push_back(ss);
  }
  freeaddrinfo(found);
  return out;
}

// Best effort on a non-blocking socket that is about to be closed.
void SendAndForget(int fd, int status, const char* reason, const std::string& message) {
  ApiResponse error =
      ErrorResponse(status, int(status == 503 ? ErrorCode::Internal : ErrorCode::InvalidRequest), message);
  std::string body = error.body.dump();
  std::string text =
      "HTTP/1.1 " + std::to_string(status) + " " + reason +
      "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\n\r\n" + body;
  [[maybe_unused]] ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

enum class Arrival { Partial, Complete, TooLarge, Chunked };

// Whether `buffer` starts with one whole request: its head and as many body
// bytes as its Content-Length names. `expectsContinue`: the head is in and
// asks for a "100 Continue" before its body is sent.
Arrival CheckArrival(const std::string& buffer, bool* expectsContinue = nullptr) {
  std::size_t end = buffer.find("\r\n\r\n");
  if (end == std::string::npos) return buffer.size() > kMaxHeadBytes ? Arrival::TooLarge : Arrival::Partial;
  if (end > kMaxHeadBytes) return Arrival::TooLarge;
  std::size_t length = 0;
  std::size_t line = buffer.find("\r\n") + 2;
  while (line < end) {
    std::size_t next = buffer.find("\r\n", line);
    std::string_view header(buffer.data() + line, next - line);
    std::size_t colon = header.find(':');
    if (colon != std::string_view::npos) {
      std::string_view name = header.substr(0, colon);
      std::string_view value = header.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      if (EqualsNoCase(name, "Transfer-Encoding")) return Arrival::Chunked;
      if (expectsContinue && EqualsNoCase(name, "Expect") && EqualsNoCase(value, "100-continue")) {
        *expectsContinue = true;
      }
      if (EqualsNoCase(name, "Content-Length")) {
        std::size_t n = 0;
        for (char c : value) {
          if (c < '0' || c > '9') break;
          n = n * 10 + std::size_t(c - '0');
          if (n > kMaxBodyBytes) return Arrival::TooLarge;
        }
        length = n;
      }
    }
    line = next + 2;
  }
  return buffer.size() >= end + 4 + length ? Arrival::Complete : Arrival::Partial;
}

// A client connection, parked in the gate between requests or served by a worker.
struct Connection {
  int fd = -1;
  std::string address;
  std::string network;
  Clock::time_point parkedAt;
  std::string buffer;  // received, not yet read by the parser
  Clock::time_point deadline;
  bool requestStarted = false;
  std::size_t served = 0;
  // Refused and answered: what still comes in is read and dropped until the
  // client closes or the deadline, so that the answer is not lost to a reset.
  bool draining = false;
  std::size_t drained = 0;
  bool continueSent = false;
  // The two ends' addresses, as the library asks for them at every request.
  std::string peerIp, localIp;
  int peerPort = -1, localPort = -1;
};

// The HTTP library's view of a connection whose request is already buffered:
// reads come from the buffer first, and nothing waits past the deadline.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(Connection& c, Clock::time_point deadline) : c_(c), deadline_(deadline) {}

  bool is_readable() const override { return pos_ < c_.buffer.size() || Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }

  ssize_t read(char* ptr, size_t size) override {
    if (pos_ < c_.buffer.size()) {
      std::size_t n = std::min(size, c_.buffer.size() - pos_);
      std::memcpy(ptr, c_.buffer.data() + pos_, n);
      pos_ += n;
      return ssize_t(n);
    }
    while (Wait(POLLIN)) {
      ssize_t n = ::recv(c_.fd, ptr, size, 0);
      if (n >= 0 || (errno != EAGAIN && errno != EINTR)) return n;
    }
    return -1;
  }

  // The library writes an answer's head and its body apart: sent as they
  // come, they were two segments, and the client woke for each. They are
  // kept until Flush, or until a large body fills a block.
  ssize_t write(const char* ptr, size_t size) override {
    out_.append(ptr, size);
    if (out_.size() >= kSendBlock && !Flush()) return -1;
    return ssize_t(size);
  }

  // Sends what was written; false when the connection failed.
  bool Flush() {
    std::size_t done = 0;
    while (done < out_.size()) {
      ssize_t n = ::send(c_.fd, out_.data() + done, out_.size() - done, MSG_NOSIGNAL);
      if (n > 0) {
        done += std::size_t(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (!Wait(POLLOUT)) break;
      } else {
        break;
      }
    }
    bool sent = done == out_.size();
    out_.clear();
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    if (c_.peerPort < 0) c_.peerIp = PeerAddress(c_.fd, &c_.peerPort);
    ip = c_.peerIp;
    port = c_.peerPort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    if (c_.localPort < 0) {
      sockaddr_storage ss{};
      socklen_t len = sizeof ss;
      if (getsockname(c_.fd, reinterpret_cast<sockaddr*>(&ss), &len) == 0) {
        c_.localIp = SockaddrText(reinterpret_cast<sockaddr*>(&ss), &c_.localPort);
      }
    }
    ip = c_.localIp;
    port = c_.localPort;
  }
  socket_t socket() const override { return c_.fd; }

  // Drops what the parser read, keeping a pipelined next request.
  void Consume() { c_.buffer.erase(0, pos_); }

 private:
  bool Wait(short events) const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{c_.fd, events, 0};
    return ::poll(&p, 1, int(left)) > 0 && (p.revents & (events | POLLHUP | POLLERR));
  }

  static constexpr std::size_t kSendBlock = 64 * 1024;

  Connection& c_;
  Clock::time_point deadline_;
  std::size_t pos_ = 0;
  std::string out_;
};

}  // namespace

bool IsLoopbackAddress(const std::string& numericAddress) {
  sockaddr_storage ss{};
  auto* in = reinterpret_cast<sockaddr_in*>(&ss);
  auto* in6 = reinterpret_cast<sockaddr_in6*>(&ss);
  if (inet_pton(AF_INET, numericAddress.c_str(), &in->sin_addr) == 1) {
    in->sin_family = AF_INET;
  } else if (inet_pton(AF_INET6, numericAddress.c_str(), &in6->sin6_addr) == 1) {
    in6->sin6_family = AF_INET6;
  } else {
    return false;
  }
  return IsLoopbackSockaddr(reinterpret_cast<sockaddr*>(&ss));
}

struct HttpServer::Impl {
  // The HTTP library parses and routes; connections it accepts are handed to
  // the gate instead of being read on its own pool threads.
  class Server : public httplib::Server {
   public:
    explicit Server(Impl& owner) : owner_(owner) {}
    bool ServeOne(httplib::Stream& stream, bool closeAfter, bool& closed) {
      return process_request(stream, closeAfter, closed, nullptr);
    }
    socket_t ListenSocket() const { return svr_sock_; }
    void CloseListenSocket() {
      socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
      if (sock != INVALID_SOCKET) ::close(sock);
    }

   private:
    bool process_and_close_socket(socket_t sock) override {
      owner_.Admit(sock);
      return true;
    }
    Impl& owner_;
  };

  const RequestHandler& handler;
  HttpServerOptions options;
  Server server;
  std::thread thread;
  int port = -1;
  // Accounts are made by logging in with a new device id, so logins are also
  // budgeted per remote address (generous: players behind one router share it).
  std::shared_ptr<RequestLimiter> loginsPerAddress;

  // Connections held, per remote address and in all.
  std::mutex countMutex;
  std::unordered_map<std::string, std::size_t> perAddress;
  std::unordered_map<std::string, std::size_t> perNetwork;
  std::size_t open = 0;
  // Connections open beyond maxConnections (each newcomer waiting for an
  // idle one to be closed), read by the gate.
  std::atomic<std::size_t> overCap{0};
  std::atomic<std::int64_t> refused{0};
  std::atomic<std::int64_t> evicted{0};
  // Connections parked in the gate with no request begun, as of its last round.
  std::atomic<std::size_t> idleParked{0};

  // The gate: parked connections (its thread's own), and the hand-over to it.
  int wakeFd = -1;
  std::thread gateThread;
  std::mutex parkMutex;
  std::vector<std::unique_ptr<Connection>> toPark;
  std::vector<std::unique_ptr<Connection>> parked;

  // Complete requests waiting for a worker.
  std::mutex readyMutex;
  std::condition_variable readyCv;
  std::deque<std::unique_ptr<Connection>> ready;
  std::vector<std::thread> workers;

  std::atomic<bool> stopping{false};
  std::once_flag stopOnce;
  bool started = false;

  Impl(const RequestHandler& h, HttpServerOptions o)
      : handler(h),
        options(std::move(o)),
        server(*this),
        loginsPerAddress(options.loginLimiter ? options.loginLimiter
                                              : std::make_shared<RateLimiter>(options.loginsPerSecondPerAddress,
                                                                              options.loginBurstPerAddress)) {}

  // The budget's clock: this process's steady clock for its own buckets; for
  // buckets shared with other processes (other machines perhaps) the time of
  // day, the one clock they all read alike.
  std::int64_t WallMillis() const {
    using namespace std::chrono;
    if (options.loginLimiter) return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }

  static void Reply(httplib::Response& res, const ApiResponse& answer) {
    res.status = answer.status;
    res.set_content(answer.body.dump(), "application/json");
  }

  std::atomic<std::uint64_t> answered{0};

  bool SecretAccepted(const httplib::Request& req) const {
    if (options.serverSecret.empty()) return true;
    return ConstantTimeEquals(req.get_header_value("X-Zupi-Server-Secret"), options.serverSecret);
  }

  // One line per request at 800 a second was 9 GB a day: answered requests
  // go to the debug level with one in `requestLogSample` kept at info; every
  // refusal and error is kept.
  void LogRequest(const std::string& route, int status, std::chrono::steady_clock::time_point begun,
                  const httplib::Request& req) {
    LogLevel level = status >= 500 ? LogLevel::Error : status >= 400 ? LogLevel::Info : LogLevel::Debug;
    bool sampled = false;
    if (level == LogLevel::Debug && options.requestLogSample > 0 &&
        answered.fetch_add(1, std::memory_order_relaxed) % options.requestLogSample == 0) {
      level = LogLevel::Info;
      sampled = true;
    }
    if (!LogEnabled(level)) return;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", ms);
    std::string line[] = {route.substr(0, 64), std::to_string(status), buf, req.remote_addr,
                          std::to_string(req.body.size())};
    if (sampled) {
      LogEvent(level, "request",
               {{"route", line[0]},
                {"status", line[1]},
                {"ms", line[2]},
                {"remote", line[3]},
                {"bytes", line[4]},
                {"sampled", std::to_string(options.requestLogSample)}});
    } else {
      LogEvent(level, "request",
               {{"route", line[0]}, {"status", line[1]}, {"ms", line[2]}, {"remote", line[3]}, {"bytes", line[4]}});
    }
  }

  void HandleRoute(const httplib::Request& req, httplib::Response& res) {
    auto begun = std::chrono::steady_clock::now();
    std::string route = req.matches[1];
    ApiResponse answer;
    if (!SecretAccepted(req)) {
      Refused(Refusal::ServerSecret);
      answer = ErrorResponse(403, int(ErrorCode::Forbidden), "server secret missing or wrong");
    } else if (route == "login" && !loginsPerAddress->Allow(AddressKey(req.remote_addr), WallMillis())) {
      Refused(Refusal::LoginRate);
      answer = ErrorResponse(429, int(ErrorCode::RateLimited), "too many logins from this address");
    } else {
      answer = handler.Handle(route, req.body, req.get_header_value("X-Zupi-Session"));
      if (answer.status == 429) Refused(Refusal::PlayerRate);
    }
    Reply(res, answer);
    CountRequest(route, answer, begun);
    if (options.logRequests) LogRequest(route, answer.status, begun, req);
  }

  void Refused(Refusal reason) const {
    if (options.metrics) options.metrics->CountRefusal(reason);
  }

  void CountRequest(const std::string& route, const ApiResponse& answer, std::chrono::steady_clock::time_point begun) {
    if (!options.metrics) return;
    bool known = !(answer.status == 404 && answer.body.contains("error") &&
                   answer.body["error"].value("code", 0) == int(ErrorCode::UnknownRoute));
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
    options.metrics->CountRequest(known ? route : "unknown", answer.status, took.count());
  }

  void Configure() {
    server.set_tcp_nodelay(true);
    server.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    // The library's own pool only hands accepted connections to the gate.
    server.new_task_queue = [] { return new httplib::ThreadPool(2); };
    server.set_payload_max_length(kMaxBodyBytes);
    server.Post(R"(/v1/([a-z-]{1,64}))",
                [this](const httplib::Request& req, httplib::Response& res) { HandleRoute(req, res); });
    server.Get("/health", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status":"ok"})", "application/json");
    });
    if (!options.webFolder.empty()) ServeWebFiles();
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty()) return;
      if (res.status == 413) {
        Reply(res, ErrorResponse(400, int(ErrorCode::InvalidRequest),
                                 "request body larger than " + std::to_string(kMaxRequestBodyBytes) + " bytes"));
        return;
      }
      int code = res.status == 404 ? int(ErrorCode::UnknownRoute) : int(ErrorCode::InvalidRequest);
      Reply(res, ErrorResponse(res.status, code, "request refused by the HTTP layer"));
    });
  }

  void ServeWebFiles() {
    auto files = std::make_shared<WebFiles>(options.webFolder);
    server.Get(R"(/([A-Za-z0-9._-]*))", [files](const httplib::Request& req, httplib::Response& res) {
      WebAnswer a =
          files->Get(req.matches[1], req.get_header_value("Accept-Encoding"), req.get_header_value("If-None-Match"));
      res.status = a.status;
      for (const auto& [name, value] : a.headers)
        if (name != "Content-Type") res.set_header(name, value);
      if (a.status == 200) res.set_content(std::move(a.body), a.headers["Content-Type"]);
      if (a.status == 404) res.set_content("not found\n", "text/plain");
    });
  }

  // ---- connections --------------------------------------------------------------

  // Runs on the library's accept hand-off: counts the connection against its
  // address and the server, then parks it in the gate.
  // Descriptors kept beyond maxConnections for newcomers while the gate
  // closes idle connections for them (the descriptor limit leaves 64 spare).
  static constexpr std::size_t kNewcomerRoom = 32;

  void Admit(int fd) {
    std::string address = AddressKey(PeerAddress(fd));
    std::string network = NetworkKey(address);
    const char* full = nullptr;
    {
      std::lock_guard lock(countMutex);
      std::size_t mine = perAddress.count(address) ? perAddress[address] : 0;
      std::size_t ours = perNetwork.count(network) ? perNetwork[network] : 0;
      if (stopping) {
        full = "the server is stopping";
      } else if (mine >= options.maxConnectionsPerAddress) {
        full = "too many connections from this address";
      } else if (ours >= options.maxConnectionsPerNetwork) {
        full = "too many connections from this network";
      } else if (open >= options.maxConnections + kNewcomerRoom || (open >= options.maxConnections && !AnyIdle())) {
        full = "too many connections";
      }
      if (!full) {
        ++perAddress[address];
        ++perNetwork[network];
        ++open;
        overCap = open > options.maxConnections ? open - options.maxConnections : 0;
      }
    }
    if (full) {
      ++refused;
      Refused(Refusal::ConnectionLimit);
      SendAndForget(fd, 503, "Service Unavailable", full);
      ::close(fd);
      return;
    }
    if (overCap > 0) Wake();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->address = std::move(address);
    c->network = std::move(network);
    if (options.metrics) options.metrics->ConnectionOpened();
    Park(std::move(c));
  }

  // Whether the gate holds a connection it could close for a newcomer (read
  // under countMutex; the gate keeps the count).
  bool AnyIdle() const { return idleParked.load(std::memory_order_relaxed) > 0; }

  void Close(std::unique_ptr<Connection> c) {
    ::shutdown(c->fd, SHUT_RDWR);
    ::close(c->fd);
    std::lock_guard lock(countMutex);
    auto it = perAddress.find(c->address);
    if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
    auto net = perNetwork.find(c->network);
    if (net != perNetwork.end() && --net->second == 0) perNetwork.erase(net);
    --open;
    overCap = open > options.maxConnections ? open - options.maxConnections : 0;
    if (options.metrics) options.metrics->ConnectionClosed();
  }

  bool Crowded() const { return open * 4 > options.maxConnections * 3; }

  // Closes idle connections for the newcomers beyond the cap: the network
  // holding most first, then the longest idle, so a crowd from one place
  // pays for the room it takes.
  void CloseIdleForNewcomers() {
    std::size_t wanted = overCap.load();
    if (wanted == 0) return;
    std::vector<std::size_t> idle;
    for (std::size_t i = 0; i < parked.size(); ++i) {
      if (!parked[i]->requestStarted && !parked[i]->draining) idle.push_back(i);
    }
    std::unordered_map<std::string, std::size_t> held;
    for (std::size_t i : idle) ++held[parked[i]->network];
    std::sort(idle.begin(), idle.end(), [&](std::size_t a, std::size_t b) {
      std::size_t ha = held[parked[a]->network], hb = held[parked[b]->network];
      return ha != hb ? ha > hb : parked[a]->parkedAt < parked[b]->parkedAt;
    });
    if (idle.size() > wanted) idle.resize(wanted);
    std::sort(idle.rbegin(), idle.rend());
    for (std::size_t i : idle) {
      std::unique_ptr<Connection> gone = std::move(parked[i]);
      parked[i] = std::move(parked.back());
      parked.pop_back();
      Close(std::move(gone));
      ++evicted;
    }
  }

  void Park(std::unique_ptr<Connection> c) {
    if (stopping) {
      Close(std::move(c));
      return;
    }
    c->requestStarted = !c->buffer.empty();
    c->continueSent = false;
    c->parkedAt = Clock::now();
    int idleMs = Crowded() ? std::min(options.idleTimeoutMs, options.crowdedIdleTimeoutMs) : options.idleTimeoutMs;
    c->deadline = c->parkedAt + std::chrono::milliseconds(c->requestStarted ? options.requestTimeoutMs : idleMs);
    {
      std::lock_guard lock(parkMutex);
      toPark.push_back(std::move(c));
    }
    Wake();
  }

  void Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
  }

  // Reads what arrived; false when the connection is finished with (closed by
  // the client, or refused here).
  bool Receive(Connection& c) {
    char chunk[16 * 1024];
    for (;;) {
      ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
      if (n > 0) {
        if (!c.requestStarted) {
          c.requestStarted = true;
          c.deadline = Clock::now() + std::chrono::milliseconds(options.requestTimeoutMs);
        }
        if (c.draining) {
          c.drained += std::size_t(n);
          if (c.drained > kMaxDrainBytes) return false;
          continue;
        }
        c.buffer.append(chunk, std::size_t(n));
        if (c.buffer.size() > kMaxHeadBytes + kMaxBodyBytes) return true;  // CheckArrival refuses it
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
      return false;
    }
  }

  void RunGate() {
    std::vector<pollfd> fds;
    auto lastReport = Clock::now();
    while (!stopping) {
      {
        std::lock_guard lock(parkMutex);
        for (auto& c : toPark) parked.push_back(std::move(c));
        toPark.clear();
      }
      CloseIdleForNewcomers();
      auto now = Clock::now();
      bool crowded = Crowded();
      // Connections whose request is complete go to a worker; late ones are closed.
      for (std::size_t i = 0; i < parked.size();) {
        Connection& c = *parked[i];
        if (c.draining) {
          if (now < c.deadline) {
            ++i;
            continue;
          }
          std::unique_ptr<Connection> done = std::move(parked[i]);
          parked[i] = std::move(parked.back());
          parked.pop_back();
          Close(std::move(done));
          continue;
        }
        bool expectsContinue = false;
        Arrival a = c.buffer.empty() ? Arrival::Partial : CheckArrival(c.buffer, &expectsContinue);
        if (a == Arrival::Partial && expectsContinue && !c.continueSent) {
          c.continueSent = true;
          static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
          [[maybe_unused]] ssize_t n = ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        bool late =
            a == Arrival::Partial &&
            (now >= c.deadline || (crowded && !c.requestStarted &&
                                   now >= c.parkedAt + std::chrono::milliseconds(options.crowdedIdleTimeoutMs)));
        if (a == Arrival::Partial && !late) {
          ++i;
          continue;
        }
        std::unique_ptr<Connection> taken = std::move(parked[i]);
        parked[i] = std::move(parked.back());
        parked.pop_back();
        if (a == Arrival::Complete) {
          {
            std::lock_guard lock(readyMutex);
            ready.push_back(std::move(taken));
          }
          readyCv.notify_one();
        } else {
          if (a == Arrival::TooLarge) {
            Refused(Refusal::RequestTooLarge);
            SendAndForget(taken->fd, 400, "Bad Request",
                          "request larger than " + std::to_string(kMaxRequestBodyBytes) + " bytes");
          } else if (a == Arrival::Chunked) {
            Refused(Refusal::ChunkedBody);
            SendAndForget(taken->fd, 400, "Bad Request", "request bodies need a Content-Length");
          } else if (taken->requestStarted) {
            Refused(Refusal::RequestTimeout);
            SendAndForget(taken->fd, 408, "Request Timeout", "the request did not arrive in time");
          } else {
            Close(std::move(taken));
            continue;
          }
          ::shutdown(taken->fd, SHUT_WR);
          taken->draining = true;
          taken->buffer.clear();
          taken->deadline = now + kDrainTime;
          parked.push_back(std::move(taken));
        }
      }
      if (now - lastReport > std::chrono::seconds(10)) {
        lastReport = now;
        if (std::int64_t n = refused.exchange(0)) {
          LogEvent(LogLevel::Warn, "connections_refused", {{"count", std::to_string(n)}});
        }
        if (std::int64_t n = evicted.exchange(0)) {
          LogEvent(LogLevel::Warn, "idle_connections_closed_for_newcomers", {{"count", std::to_string(n)}});
        }
      }

      fds.assign(1, pollfd{wakeFd, POLLIN, 0});
      auto next = now + std::chrono::seconds(1);
      std::size_t idle = 0;
      for (const auto& c : parked) {
        fds.push_back(pollfd{c->fd, POLLIN, 0});
        next = std::min(next, c->deadline);
        if (!c->requestStarted && !c->draining) ++idle;
      }
      idleParked = idle;
      if (crowded) next = std::min(next, now + std::chrono::milliseconds(options.crowdedIdleTimeoutMs / 4 + 1));
      int wait = int(std::max<std::int64_t>(
          1, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1));
      if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) break;
      if (fds[0].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] ssize_t n = ::read(wakeFd, &count, sizeof count);
      }
      // `parked` is unchanged since `fds` was built: index i + 1 is parked[i].
      for (std::size_t i = parked.size(); i-- > 0;) {
        if (!fds[i + 1].revents) continue;
        if (!Receive(*parked[i])) {
          std::unique_ptr<Connection> gone = std::move(parked[i]);
          parked[i] = std::move(parked.back());
          parked.pop_back();
          Close(std::move(gone));
        }
      }
    }
    for (auto& c : parked) Close(std::move(c));
    parked.clear();
  }

  void RunWorker() {
    for (;;) {
      std::unique_ptr<Connection> c;
      {
        std::unique_lock lock(readyMutex);
        readyCv.wait(lock, [&] { return stopping || !ready.empty(); });
        if (ready.empty()) return;  // stopping, and every complete request answered
        c = std::move(ready.front());
        ready.pop_front();
      }
      // A client that pipelines requests gets a run of them, then waits its turn.
      for (int run = 0;; ++run) {
        ConnectionStream stream(*c, Clock::now() + std::chrono::milliseconds(options.requestTimeoutMs));
        bool last = ++c->served >= kKeepAliveMaxRequests || stopping;
        bool closed = false;
        bool ok = server.ServeOne(stream, last, closed);
        ok = stream.Flush() && ok;
        stream.Consume();
        if (!ok || closed || last) {
          Close(std::move(c));
          break;
        }
        if (run >= kMaxRunOnAWorker || !NextRequestArrives(*c)) {
          Park(std::move(c));
          break;
        }
      }
    }
  }

  // A keep-alive client usually sends its next request as soon as it has the
  // answer: the worker waits a moment for it (a slow client costs a worker
  // this moment at most once per complete request) before parking the
  // connection, which saves two hand-overs between threads per request.
  bool NextRequestArrives(Connection& c) {
    auto until = Clock::now() + kLinger;
    for (;;) {
      if (!c.buffer.empty() && CheckArrival(c.buffer) == Arrival::Complete) return true;
      if (!c.buffer.empty() && CheckArrival(c.buffer) != Arrival::Partial) return false;
      auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count();
      if (left <= 0 || stopping) return false;
      pollfd p{c.fd, POLLIN, 0};
      if (::poll(&p, 1, int((left + 999) / 1000)) <= 0) return false;
      std::size_t before = c.buffer.size();
      if (!Receive(c) || c.buffer.size() == before) return false;
    }
  }

  void StartThreads() {
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) throw std::runtime_error("cannot create the server's wake-up descriptor");
    gateThread = std::thread([this] { RunGate(); });
    for (std::size_t i = 0; i < std::max<std::size_t>(1, options.threads); ++i) {
      workers.emplace_back([this] { RunWorker(); });
    }
    started = true;
  }

  void StopThreads() {
    std::call_once(stopOnce, [this] {
      stopping = true;
      if (!started) return;
      Wake();
      readyCv.notify_all();
      gateThread.join();
      for (auto& w : workers) w.join();
    });
  }

  ~Impl() {
    // Connections handed over while the threads stopped.
    for (auto& c : toPark) Close(std::move(c));
    for (auto& c : ready) Close(std::move(c));
    if (wakeFd >= 0) ::close(wakeFd);
  }
};

HttpServer::HttpServer(const RequestHandler& handler, HttpServerOptions options)
    : impl_(std::make_unique<Impl>(handler, std::move(options))) {
  impl_->Configure();
}

HttpServer::~HttpServer() {
  Stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.CloseListenSocket();
}

int HttpServer::Bind() {
  const auto& o = impl_->options;
  bool secret = !o.serverSecret.empty();
  // Decided on addresses, never on the host text: every address the name
  // resolves to, then the one the socket is bound to.
  if (!secret) {
    auto addresses = ResolveForListening(o.host);
    for (const auto& a : addresses) {
      if (!IsLoopbackSockaddr(reinterpret_cast<const sockaddr*>(&a))) {
        throw std::runtime_error("refusing to listen on " + o.host + " (" +
                                 SockaddrText(reinterpret_cast<const sockaddr*>(&a)) +
                                 ", not loopback) without a server secret (set ZUPI_SERVER_SECRET)");
      }
    }
  }
  int port = o.port == 0 ? impl_->server.bind_to_any_port(o.host.c_str())
                         : (impl_->server.bind_to_port(o.host.c_str(), o.port) ? o.port : -1);
  if (port < 0) throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
  if (!secret && !IsLoopbackAddress(BoundAddress())) {
    impl_->server.CloseListenSocket();
    throw std::runtime_error("refusing to serve on " + BoundAddress() + " without a server secret");
  }
  impl_->port = port;
  // The packaged library listens with a backlog of 5, which drops connections
  // when many clients connect at once; listening again widens the queue.
  ::listen(impl_->server.ListenSocket(), SOMAXCONN);
  if (!impl_->started) impl_->StartThreads();
  return port;
}

std::string HttpServer::BoundAddress() const {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  socket_t sock = impl_->server.ListenSocket();
  if (sock == INVALID_SOCKET || getsockname(sock, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return "";
  return SockaddrText(reinterpret_cast<sockaddr*>(&ss));
}

void HttpServer::Serve() { impl_->server.listen_after_bind(); }

int HttpServer::Start() {
  int port = Bind();
  impl_->thread = std::thread([this] { Serve(); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!impl_->server.is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port;
}

void HttpServer::Stop() {
  impl_->server.stop();
  impl_->StopThreads();
}

int HttpServer::Port() const { return impl_->port; }

}  // namespace zupi::backend
