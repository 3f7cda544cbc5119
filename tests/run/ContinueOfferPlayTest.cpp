// The continue offer played from the menu as a player meets it: on kSeed
// the demo player dies at about 19 s and is offered the
// continue; scripted presses answer it, pause and resume.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/RewardedAdsModule.h"
#include "platform/App.h"
#include "platform/KeyValueStore.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "support/EngineFixture.h"

namespace {

using Json = nlohmann::json;

const char* const kPlay = R"({"t": 1, "press": "CanvasMenu/GameContent/btnPlay"})";
const char* const kPause = "CanvasHUD/TopBar/btnPause";
const char* const kResume = "CanvasHUD/BlockingPanel/btnResume";
const char* const kWatch = "CanvasHUD/panelHUD/modalWindowContinue/btnWatch";
const char* const kNo = "CanvasHUD/panelHUD/modalWindowContinue/btnNo";
// A seed on which the demo player dies at about 19 s.
constexpr uint32_t kSeed = 10;
// Every scripted answer comes after the offer and its checks.
constexpr double kFirstAnswer = 23;

std::string Press(double t, const char* path) { return Json{{"t", t}, {"press", path}}.dump(); }
std::string Escape(double t) { return Json{{"t", t}, {"key", "Escape"}}.dump(); }

struct Played {
  Json summary;
  std::string log;
  int storedMaxPoints = 0;

  float Clock() const { return summary["profile"]["timeInLevel"].get<float>(); }
  // Game time of the first log line holding `text`, or -1.
  double At(const std::string& text) const {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) return std::stod(line.substr(1));
    return -1;
  }
  size_t Count(const std::string& text) const {
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
};

// Each play as in a fresh process: what the app keeps for a session starts over.
void ForgetTheSession() {
  zupi::ProfsAndPrefs::ResetToStartValues();
  zupi::AcelerometerInput::deathLog.clear();
  zupi::RewardedAdsModule::poppedUpThisSession = false;
}

Played PlayFromTheMenu(const std::vector<std::string>& script, double seconds, const std::string& ads = "") {
  ForgetTheSession();
  std::string dir = testsupport::MakeTempDir();
  engine::CommandLine cl = testsupport::HeadlessAutoplay("MainMenu", seconds, kSeed, dir);
  cl.inputScript = dir + "/in.jsonl";
  cl.logFile = dir + "/log.txt";
  cl.adSettings = ads;
  cl.autoplayLeavesOffer = true;  // only the script answers the offer
  {
    std::ofstream in(cl.inputScript);
    in << kPlay << "\n";
    for (const std::string& line : script) in << line << "\n";
  }
  EXPECT_EQ(engine::RunApp(cl), 0);
  Played p;
  std::ifstream summary(cl.summaryFile);
  p.summary = Json::parse(summary);
  std::ifstream log(cl.logFile);
  p.log.assign(std::istreambuf_iterator<char>(log), {});
  p.storedMaxPoints = static_cast<int>(engine::KeyValueStore(dir).GetInt("maxPoints"));
  std::filesystem::remove_all(dir);
  ForgetTheSession();
  return p;
}

// What the tests build on: the offer is up before the first scripted answer,
// and only the script answers it.
void ExpectOfferedAndAnsweredOnce(const Played& p) {
  double offer = p.At("Show Window Ads");
  EXPECT_GT(offer, 15) << "kSeed dies at about 19 s";
  EXPECT_LT(offer, kFirstAnswer);
  EXPECT_EQ(p.Count("Continue by show ads") + p.Count("The player dont want to continue"), 1u);
}

TEST(ContinueOfferPlayTest, PauseAndResumeUnderTheOfferChangeNothing) {
  Played plain = PlayFromTheMenu({Press(30, kNo)}, 40);
  Played paused = PlayFromTheMenu({Press(kFirstAnswer, kPause), Press(24, kResume), Press(30, kNo)}, 40);
  ExpectOfferedAndAnsweredOnce(paused);
  EXPECT_EQ(paused.summary["deaths"].size(), 1u);
  EXPECT_EQ(paused.summary["points"], plain.summary["points"]) << "the dead hero climbed under the offer";
  EXPECT_EQ(paused.storedMaxPoints, plain.storedMaxPoints);
  EXPECT_EQ(paused.Clock(), plain.Clock());
}

TEST(ContinueOfferPlayTest, APauseTakenDuringTheVideoHoldsAfterIt) {
  // The house video lasts 6 s: from 23 s to about 29 s of play.
  std::vector<std::string> script = {Press(kFirstAnswer, kWatch), Escape(25)};
  Played during = PlayFromTheMenu(script, 24.9);
  Played after = PlayFromTheMenu(script, 38);
  ExpectOfferedAndAnsweredOnce(after);
  EXPECT_GT(after.At("Ad show start"), 0) << "the video played";
  EXPECT_EQ(after.Clock(), during.Clock()) << "the run went on behind the pause";

  script.push_back(Escape(38));
  Played resumed = PlayFromTheMenu(script, 44);
  EXPECT_GT(resumed.Clock(), during.Clock() + 4) << "and goes on once resumed";
}

TEST(ContinueOfferPlayTest, AnAdThatNeverLoadsHoldsTheRunOnlyAFewSeconds) {
  const std::string never = "delay=100000";
  Played watched = PlayFromTheMenu({Press(kFirstAnswer, kWatch)}, 40, never);
  ExpectOfferedAndAnsweredOnce(watched);
  // As after a failed show, the run goes on.
  EXPECT_TRUE(watched.summary["deaths"].empty());
  EXPECT_GT(watched.Clock(), 30.f);

  Played declined = PlayFromTheMenu({Press(kFirstAnswer, kNo)}, 40, never);
  ExpectOfferedAndAnsweredOnce(declined);
  EXPECT_EQ(declined.summary["deaths"].size(), 1u);
  EXPECT_EQ(declined.summary["scenesLoaded"].back(), "MainMenu") << "the run ended";
}

}  // namespace
