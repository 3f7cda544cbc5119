// Every template and every scene of the assets loads, wakes and runs a
// frame without an error: a broken reference, an unknown field or a missing
// template in generated or hand-written data fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/OnlineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> Errors() {
  std::vector<std::string> out;
  for (const LogLine& l : Log::Lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

// With the in-process backend, as the game runs by default (scenes log in and read data).
class AssetsLoadTest : public testsupport::OnlineTest {};

TEST_F(AssetsLoadTest, EveryTemplateAndEverySceneLoads) {
  std::vector<std::string> templates;
  for (const auto& entry : std::filesystem::directory_iterator(Assets::Path("templates")))
    if (entry.path().extension() == ".json") templates.push_back(entry.path().stem().string());
  ASSERT_FALSE(templates.empty());
  for (const std::string& name : templates) {
    Log::ClearCaptured();
    EXPECT_NE(Assets::Template(name), nullptr) << name << Joined(Errors());
    EXPECT_TRUE(Errors().empty()) << "template " << name << Joined(Errors());
  }

  // Logged in, as a player who comes from the menu (some screens need the backend).
  ASSERT_TRUE(LoginAs("assets-test-device"));
  const std::vector<std::string> scenes = SceneManager::SceneNames();
  ASSERT_FALSE(scenes.empty());
  for (const std::string& name : scenes) {
    Log::ClearCaptured();
    EXPECT_TRUE(eng->LoadSceneNow(name)) << name << Joined(Errors());
    Step(2);  // Start and a first Update
    Drain();  // the backend's answers (login, title data) and what they start
    EXPECT_EQ(SceneManager::ActiveSceneName(), name);
    EXPECT_TRUE(Errors().empty()) << "scene " << name << Joined(Errors());
  }
}

}  // namespace
