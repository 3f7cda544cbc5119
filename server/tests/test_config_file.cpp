// zupi-backend's configuration file: its lines, the secrets it refuses, and
// the command line winning over it in the real executable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ConfigFile.h"

namespace zupi::backend {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ConfigFile, ReadsSettingsAndTurnsThemIntoArguments) {
  auto entries = ParseConfig(
      "# the service\n"
      "db = /var/lib/zupi-backend/zupi.db\n"
      "\n"
      "  listen=127.0.0.1:8089  \n"
      "secret-file = /etc/zupi-backend/secret\n"
      "admin-allow-remote = false\n"
      "log-file = /var/log/zupi backend.log\n",
      "f.conf");
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[1].key, "listen");
  EXPECT_EQ(entries[1].value, "127.0.0.1:8089");
  EXPECT_EQ(entries[1].line, 4);
  EXPECT_EQ(entries[4].value, "/var/log/zupi backend.log") << "inner blanks are the value's";
  const std::set<std::string> flags = {"admin-allow-remote"};
  EXPECT_EQ(ConfigArguments(entries[0], flags, "f.conf"),
            (std::vector<std::string>{"--db", "/var/lib/zupi-backend/zupi.db"}));
  EXPECT_TRUE(ConfigArguments(entries[3], flags, "f.conf").empty());
  EXPECT_EQ(ConfigArguments({"admin-allow-remote", "true", 9}, flags, "f.conf"),
            (std::vector<std::string>{"--admin-allow-remote"}));
  EXPECT_THROW(ConfigArguments({"admin-allow-remote", "yes", 9}, flags, "f.conf"), ConfigError);
}

TEST(ConfigFile, RefusesMalformedLinesAndSecretValuesNamingTheLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  for (const Case& c : {
           Case{"db = a\nlisten\n", "f.conf:2: a setting is"},
           Case{"--db = a\n", "f.conf:1: a key is"},
           Case{"DB = a\n", "f.conf:1: a key is"},
           Case{"db = a\ndb = b\n", "f.conf:2: db is set twice"},
           Case{"server-secret = hunter2\n", "f.conf:1: server-secret: secrets are not written here"},
           Case{"db-password = hunter2\n", "f.conf:1: db-password: secrets"},
           Case{"db = postgres://zupi:hunter2@db.internal:5432/zupi\n", "f.conf:1: db holds a password"},
           Case{"db = postgres://zupi@db.internal/zupi?password=hunter2\n", "f.conf:1: db holds a password"},
       }) {
    try {
      ParseConfig(c.text, "f.conf");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
      EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << "the secret is not repeated";
    }
  }
  EXPECT_NO_THROW(ParseConfig("db = postgres://zupi@db.internal:5432/zupi\npgpass-file = /etc/p\n", "f.conf"));
}

class ConfigFileExecutable : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("zupi-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Runs zupi-backend with `args` (a password on its standard input); answers its exit code.
  int Run(const std::string& config, const std::string& args) {
    std::ofstream(dir_ / "zupi.conf") << config;
    std::string command = "echo PASS | " ZUPI_BACKEND_EXE " --config " + (dir_ / "zupi.conf").string() + " " + args +
                          " 2>" + (dir_ / "err").string();
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::path dir_;
};

TEST_F(ConfigFileExecutable, TheCommandLineWinsAndAFaultNamesItsLine) {
  std::string config = "# a test\ndb = " + (dir_ / "from-config.db").string() + "\n";
  EXPECT_EQ(Run(config, "--db " + (dir_ / "from-command-line.db").string() + " operator-add ops"), 0)
      << ReadAll(dir_ / "err");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "from-command-line.db"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "from-config.db"));
  EXPECT_EQ(Run(config, "operator-add ops"), 0) << ReadAll(dir_ / "err");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "from-config.db")) << "the file's db without one on the command line";

  EXPECT_EQ(Run(config + "no-such-setting = 1\n", "operator-add ops"), 2);
  EXPECT_NE(ReadAll(dir_ / "err").find("zupi.conf:3: no setting no-such-setting"), std::string::npos)
      << ReadAll(dir_ / "err");
  EXPECT_EQ(Run(config + "player-rate = fast\n", "operator-add ops"), 2);
  EXPECT_NE(ReadAll(dir_ / "err").find("zupi.conf:3:"), std::string::npos) << ReadAll(dir_ / "err");
  EXPECT_EQ(Run("secret = hunter2\n", "operator-add ops"), 2);
  EXPECT_EQ(ReadAll(dir_ / "err").find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace zupi::backend
