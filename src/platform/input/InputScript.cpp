/*
 * Turns lines of JSON into a time-ordered list of events and plays that list into Input. Load
 * reads a file and hands its text to Parse, which stops at the first bad line. ApplyUpTo is then
 * called with growing times: it first finishes what earlier calls began (finger up, key up), then
 * fires the events now due, with next_ marking the first one not yet fired.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/render/Screen.h"

namespace engine {

KeyCode InputScript::KeyFromName(const std::string& n) {
  // Matching is exact, case included, so "escape" gives None, which Parse reports as an unknown
  // key.
  static const std::pair<const char*, KeyCode> names[] = {{"Escape", KeyCode::Escape},
                                                          {"Back", KeyCode::Escape},
                                                          {"Home", KeyCode::Home},
                                                          {"Menu", KeyCode::Menu},
                                                          {"Space", KeyCode::Space},
                                                          {"Return", KeyCode::Return},
                                                          {"Left", KeyCode::LeftArrow},
                                                          {"Right", KeyCode::RightArrow},
                                                          {"Up", KeyCode::UpArrow},
                                                          {"Down", KeyCode::DownArrow},
                                                          {"A", KeyCode::A},
                                                          {"D", KeyCode::D}};
  for (auto& [name, key] : names)
    if (n == name) return key;
  return KeyCode::None;
}

InputScript InputScript::Parse(const std::string& text, std::string& error) {
  InputScript s;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  error.clear();
  while (std::getline(in, line)) {
    ++number;
    // The '\r' matters for CRLF text: getline leaves it on the line, and a blank line would
    // otherwise go to the JSON parser.
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    // Each failing return uses the comma operator: fail sets the error, then the events gathered
    // so far are returned, still unsorted. Callers must test the error, not the list.
    auto fail = [&](const std::string& what) { error = "line " + std::to_string(number) + ": " + what; };
    // With exceptions turned off, malformed JSON comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object"), s;
    if (!j.contains("t") || !j["t"].is_number()) return fail("needs a number \"t\""), s;
    Event e;
    e.t = j["t"].get<double>();
    // The first matching field decides the kind, so a line with both "tilt" and "tap" is a tilt.
    if (j.contains("tilt") && j["tilt"].is_number()) {
      e.kind = Event::Kind::Tilt;
      e.tilt = j["tilt"].get<float>();
    } else if (j.contains("tap") && j["tap"].is_array() && j["tap"].size() == 2) {
      e.kind = Event::Kind::Tap;
      e.viewport = {j["tap"][0].get<float>(), j["tap"][1].get<float>()};
    } else if (j.contains("key") && j["key"].is_string()) {
      e.kind = Event::Kind::Key;
      e.key = KeyFromName(j["key"].get<std::string>());
      if (e.key == KeyCode::None) return fail("unknown key " + j["key"].dump()), s;
      e.hold = j.value("hold", 0.0);
    } else if (j.contains("press") && j["press"].is_string()) {
      e.kind = Event::Kind::Press;
      e.path = j["press"].get<std::string>();
    } else {
      return fail("needs one of tilt, tap, key, press"), s;
    }
    s.events_.push_back(e);
  }
  // A stable sort keeps events of equal time in the order of the text, so a script can rely on it
  // within one instant.
  std::stable_sort(s.events_.begin(), s.events_.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
  return s;
}

InputScript InputScript::Load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file;
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  InputScript s = Parse(ss.str(), error);
  if (!error.empty()) error = file + ": " + error;
  return s;
}

void InputScript::ApplyUpTo(double until) {
  // Absorbs rounding in summed frame times: an event at 2.0 still fires when until is 1.9999995.
  constexpr double kEps = 1e-6;
  // A tap lasts one frame: the finger lifts on the frame after it came down.
  if (pendingTapEnd_) {
    Input::InjectTouch(TouchPhase::Ended, tapPosition_);
    pendingTapEnd_ = false;
  }
  // Releases come before new presses, so a key released and pressed again in the same call ends up
  // down.
  for (auto it = releases_.begin(); it != releases_.end();) {
    if (it->at <= until + kEps) {
      Input::InjectKey(it->key, false);
      it = releases_.erase(it);
    } else {
      ++it;
    }
  }
  while (next_ < events_.size() && events_[next_].t <= until + kEps) {
    const Event& e = events_[next_++];
    switch (e.kind) {
      case Event::Kind::Tilt:
        Input::SetScriptedAcceleration(e.tilt);
        break;
      case Event::Kind::Tap:
        tapPosition_ = {e.viewport.x * Screen::width(), e.viewport.y * Screen::height()};
        Input::InjectTouch(TouchPhase::Began, tapPosition_);
        pendingTapEnd_ = true;
        break;
      case Event::Kind::Key:
        // The release time lies past until, so only a later call can lift the key. With until
        // 3.01, a press at 3.0 held 0.2 is released at 3.2; with hold 0 it is released at 3.011.
        Input::InjectKey(e.key, true);
        // At least one frame held, so GetKey sees it.
        releases_.push_back({std::max(e.t + e.hold, until + 1e-3), e.key});
        break;
      case Event::Kind::Press:
        if (!Input::InjectPress(e.path)) Log::Write(LogLevel::Warning, "input script: nothing to press at " + e.path);
        break;
    }
  }
}

}  // namespace engine
