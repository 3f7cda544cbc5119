/*
 * Brings up a throwaway PostgreSQL cluster and a Redis for the test process and hands out their
 * addresses. The first SharedLocalServers call constructs a function-static Servers, whose Start
 * finds the programs, initialises and starts PostgreSQL, creates the database and then forks
 * Redis. Each step needs what the one before it left, and a failing step returns with `available`
 * still false. Folders, the stop command and the Redis pid go into members as soon as they exist,
 * so Stop can undo a half-finished start. LocalSql depends on the PGPASSFILE that Start sets,
 * because the URIs carry no password.
 */
#include "LocalServers.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zupi::backend::testing {
namespace fs = std::filesystem;
namespace {

// Two digits per byte, high half first, so 24 bytes give 48 characters. Hex holds no ':' or
// backslash, which a pgpass line would need escaped.
std::string RandomHex(int bytes) {
  std::random_device rd;
  std::string out;
  const char* digits = "0123456789abcdef";
  for (int i = 0; i < bytes; ++i) {
    unsigned v = rd() & 0xff;
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

// Runs a program to its end, at most `seconds`; answers its exit status (-1
// when it had to be killed). Output goes to `logPath`.
int Run(const std::vector<std::string>& argv, const std::string& logPath, int seconds) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // O_CLOEXEC closes this descriptor at exec; the dup2 copies on 1 and 2 do not inherit the flag
    // and stay open for the program.
    int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be a full path.
    execv(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // With WNOHANG a running child answers 0 and the loop goes on. A child ended by a signal has
    // no exit status and gives -1 too.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

std::string FindPostgresBin() {
  std::string best;
  std::error_code ec;
  // With the error code, a missing folder makes an empty loop instead of an exception, and the
  // answer is "".
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    auto bin = entry.path() / "bin";
    // Paths compare as text: of .../15/bin and .../16/bin the second is kept.
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && bin.string() > best) best = bin.string();
  }
  return best;
}

class Servers {
 public:
  Servers() { Start(); }
  ~Servers() { Stop(); }
  LocalServers info;

 private:
  void Start() {
    std::string pgBin = FindPostgresBin();
    if (pgBin.empty()) {
      info.whyNot = "the PostgreSQL server is not installed (scripts/setup installs it)";
      return;
    }
    if (!fs::exists("/usr/bin/redis-server")) {
      info.whyNot = "redis-server is not installed (scripts/setup installs it)";
      return;
    }
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/zupi-servers-XXXXXX";
    if (!mkdtemp(tmpl)) {
      info.whyNot = "cannot make a private folder";
      return;
    }
    dir_ = tmpl;
    std::vector<std::string> as;  // the prefix that runs a PostgreSQL program
    if (geteuid() == 0) {
      passwd* pg = getpwnam("postgres");
      if (!pg) {
        info.whyNot = "running as root and there is no postgres user to run PostgreSQL as";
        return;
      }
      // The folder stays private: 0700, owned by the user that runs the server.
      if (chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
        info.whyNot = "cannot hand the folder to the postgres user";
        return;
      }
      as = {"/usr/sbin/runuser", "-u", "postgres", "--"};
    }
    std::string password = RandomHex(24);
    std::string pwFile = dir_ + "/pw";
    {
      // The temporary stream is flushed and closed at the end of this statement, so initdb later
      // reads the whole password.
      std::ofstream(pwFile) << password << "\n";
      ::chmod(pwFile.c_str(), 0600);
      // As root, initdb runs as postgres, which could not read a 0600 file owned by root.
      if (geteuid() == 0) {
        passwd* pg = getpwnam("postgres");
        if (chown(pwFile.c_str(), pg->pw_uid, pg->pw_gid) != 0) return;
      }
    }
    std::string data = dir_ + "/data";
    std::string log = dir_ + "/log";
    // Puts the runuser prefix before a command; when not root the prefix is empty and the command
    // runs unchanged.
    auto with = [&](std::vector<std::string> cmd) {
      std::vector<std::string> full = as;
      full.insert(full.end(), cmd.begin(), cmd.end());
      return full;
    };
    if (Run(with({pgBin + "/initdb", "-D", data, "-U", "zupi", "-A", "scram-sha-256", "--pwfile=" + pwFile, "-E",
                  "UTF8", "--no-sync"}),
            "/dev/null", 120) != 0) {
      info.whyNot = "initdb failed";
      return;
    }
    fs::remove(pwFile);
    int pgPort = FreeLoopbackPort();
    // -k puts the Unix socket in the private folder. The settings turned off trade crash
    // durability for speed, which suits data deleted at exit.
    std::string opts = "-c listen_addresses=127.0.0.1 -p " + std::to_string(pgPort) + " -k " + dir_ +
                       " -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300";
    // -w waits until the server is ready, for up to 60 s; the outer limit of 90 s leaves pg_ctl
    // time to report its own timeout.
    if (Run(with({pgBin + "/pg_ctl", "-D", data, "-o", opts, "-l", log, "-w", "-t", "60", "start"}), "/dev/null", 90) !=
        0) {
      info.whyNot = "PostgreSQL did not start";
      return;
    }
    // Filled only after a successful start, so an empty pgCtl_ tells Stop there is nothing to
    // stop. Immediate mode skips the shutdown checkpoint, as the data is deleted next.
    pgCtl_ = with({pgBin + "/pg_ctl", "-D", data, "-m", "immediate", "-w", "-t", "30", "stop"});
    // The clients' password file: private to this user, in a folder of its own.
    char clientTmpl[] = "/tmp/zupi-pgpass-XXXXXX";
    if (!mkdtemp(clientTmpl)) return;
    clientDir_ = clientTmpl;
    std::string passFile = clientDir_ + "/pgpass";
    // The * matches any database name, so one line serves both "postgres" and "zupi". libpq
    // ignores the file if group or others can read it, hence the 0600.
    std::ofstream(passFile) << "127.0.0.1:" << pgPort << ":*:zupi:" << password << "\n";
    ::chmod(passFile.c_str(), 0600);
    // Must precede the first LocalSql; processes forked later inherit it.
    setenv("PGPASSFILE", passFile.c_str(), 1);
    std::string admin = "postgresql://zupi@127.0.0.1:" + std::to_string(pgPort) + "/postgres";
    try {
      LocalSql(admin, "CREATE DATABASE zupi");
    } catch (const std::exception& e) {
      info.whyNot = std::string("cannot create the test database: ") + e.what();
      return;
    }
    info.postgresUri = "postgresql://zupi@127.0.0.1:" + std::to_string(pgPort) + "/zupi";

    int redisPort = FreeLoopbackPort();
    redisPid_ = fork();
    if (redisPid_ == 0) {
      int fd = ::open("/dev/null", O_WRONLY);
      dup2(fd, 1);
      dup2(fd, 2);
      std::string port = std::to_string(redisPort);
      execl("/usr/bin/redis-server", "redis-server", "--bind", "127.0.0.1", "--port", port.c_str(), "--save", "",
            "--appendonly", "no", "--dir", dir_.c_str(), "--protected-mode", "yes", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Ready once it accepts a connection (at most 10 s).
    bool up = false;
    for (int i = 0; i < 500 && !up; ++i) {
      // A new socket for each try, since one whose connect failed cannot be relied on for another.
      int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(std::uint16_t(redisPort));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      up = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      close(s);
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!up) {
      info.whyNot = "redis-server did not start";
      return;
    }
    info.redisAddress = "127.0.0.1:" + std::to_string(redisPort);
    info.available = true;
  }

  // Redis gets 250 x 20 ms = 5 s to end after SIGTERM, then SIGKILL. The folders go last, once the
  // servers no longer write to them.
  void Stop() {
    if (redisPid_ > 0) {
      kill(redisPid_, SIGTERM);
      for (int i = 0; i < 250; ++i) {
        if (waitpid(redisPid_, nullptr, WNOHANG) == redisPid_) {
          redisPid_ = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (redisPid_ > 0) {
        kill(redisPid_, SIGKILL);
        waitpid(redisPid_, nullptr, 0);
      }
    }
    if (!pgCtl_.empty()) Run(pgCtl_, "/dev/null", 40);
    // The error code keeps remove_all from throwing out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
    if (!clientDir_.empty()) fs::remove_all(clientDir_, ec);
  }

  std::string dir_;
  std::string clientDir_;
  std::vector<std::string> pgCtl_;
  pid_t redisPid_ = -1;
};

}  // namespace

// Concurrent first callers wait for the one construction. A failed start is not tried again: later
// calls get the same whyNot.
const LocalServers& SharedLocalServers() {
  // Stopped by its destructor at exit; ctest runs each cluster binary once.
  static Servers servers;
  return servers.info;
}

// Opens and closes a connection per call, so session settings do not carry over. Throws
// std::runtime_error with libpq's message when connecting or the statement fails; an SQL NULL
// reads as "".
std::string LocalSql(const std::string& uri, const std::string& sql) {
  PGconn* c = PQconnectdb(uri.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    // Copied before PQfinish, which frees the message; the result's texts below are copied before
    // PQclear for the same reason.
    std::string why = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error(why);
  }
  PQsetNoticeProcessor(
      c, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(c, sql.c_str());
  auto st = PQresultStatus(r);
  std::string out;
  if (st == PGRES_TUPLES_OK && PQntuples(r) > 0) out = PQgetvalue(r, 0, 0);
  std::string why = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? "" : PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  if (!why.empty()) throw std::runtime_error(why);
  return out;
}

// Binding to port 0 lets the kernel choose and getsockname reads the choice back. The port is
// released on return, so the caller should start its server soon.
int FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Without the bind the port read back is 0, which every server would take
  // as "pick one" and then not be where the test looks.
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    throw std::runtime_error("no free loopback port");
  }
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

}  // namespace zupi::backend::testing
