// The executable's command line: numbers it refuses, and files it must be
// able to write before a run starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/CommandLine.h"
#include "support/EngineFixture.h"

namespace {

// Checks the command line at two levels. Parse puts a program name in front of the arguments and
// hands engine::CommandLine::Parse an argv that points into its own copies of the strings, so
// those copies must live until the call returns. The table test compares the error text that comes
// back, while the other test fills in a CommandLine by hand and reads the exit code of RunApp.
engine::CommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "zupi");
  std::vector<char*> argv;
  // Collected after the insert above, which may move the strings and leave earlier pointers
  // dangling.
  for (auto& a : args) argv.push_back(a.data());
  return engine::CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, TimesAndSeedsOutOfRangeAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // a fragment of the message; "" when the line is fine
  } cases[] = {
      {{"--seconds", "nan"}, "--seconds needs a number of seconds (a finite number, 0 or more), got 'nan'"},
      {{"--seconds", "inf"}, "got 'inf'"},
      {{"--seconds", "-1"}, "got '-1'"},
      {{"--seconds", "1e400"}, "got '1e400'"},
      {{"--seconds", "2.5"}, ""},
      {{"--screenshot", "a.png", "--at", "nan"}, "--at needs"},
      {{"--seed", "1e30"}, "--seed needs a whole number from 0 to 4294967295, got '1e30'"},
      {{"--seed", "-1"}, "got '-1'"},
      {{"--seed", "4294967296"}, "got '4294967296'"},
      {{"--seed", "7.5"}, "got '7.5'"},
      {{"--seed", "0x10"}, "got '0x10'"},
      {{"--seed", ""}, "got ''"},
      {{"--seed", "4294967295"}, ""},
      {{"--seed"}, "--seed needs a seed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args.back() : ""));
    const engine::CommandLine cl = Parse(c.args);
    // An empty fragment marks an accepted line. It needs its own branch because find("") matches
    // in any text and would let an unexpected error pass.
    if (*c.error) {
      EXPECT_NE(cl.error.find(c.error), std::string::npos) << cl.error;
    } else {
      EXPECT_EQ(cl.error, "");
    }
  }
  // The top of the 32-bit range must arrive exactly; held in a float on the way, it would round up
  // to 4294967296.
  EXPECT_EQ(Parse({"--seed", "4294967295"}).seed, 4294967295u);
  EXPECT_EQ(Parse({"--seconds", "2.5"}).seconds, 2.5);
}

TEST(CommandLineTest, OutputsThatCannotBeWrittenFailTheRun) {
  const std::string dir = testsupport::MakeTempDir();
  auto run = [&](auto change) {
    engine::CommandLine cl;
    cl.headless = true;
    cl.scene = "PhysicsSample";
    cl.seconds = 0.5;
    cl.dataDir = dir + "/data";
    cl.assetsDir = ZUPI_SOURCE_DIR "/assets";
    // Applied last, so a case can override any of the defaults above.
    change(cl);
    return engine::RunApp(cl);
  };
  // Refused before the run starts: nothing is written.
  EXPECT_EQ(run([&](auto& cl) { cl.summaryFile = dir + "/no/such/folder/s.json"; }), 2);
  EXPECT_EQ(run([&](auto& cl) { cl.logFile = dir; }), 2);  // a folder
  EXPECT_EQ(run([&](auto& cl) { cl.screenshots = {{dir + "/missing/x.png", 0.2}}; }), 2);
  // Has to stay ahead of the runs below: they get past the start-up checks and may create the data
  // folder.
  EXPECT_FALSE(std::filesystem::exists(dir + "/data"));
  // A screenshot the run ends before is a failure too.
  EXPECT_EQ(run([&](auto& cl) { cl.screenshots = {{dir + "/late.png", 5.0}}; }), 1);
  // The run lasts 0.5 seconds and the picture is due at 5.0, so the exit code is 1 rather than the
  // 2 of a refused start.
  EXPECT_FALSE(std::filesystem::exists(dir + "/late.png"));
  EXPECT_EQ(run([&](auto& cl) {
              cl.screenshots = {{dir + "/ok.png", 0.2}};
              cl.summaryFile = dir + "/s.json";
              cl.logFile = dir + "/log.txt";
            }),
            0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/ok.png"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/s.json"));
  std::filesystem::remove_all(dir);
}

}  // namespace
