/*
 * Simulates an ad network with timers and a seeded generator. Initialize and Load queue their
 * answers through After, and Update runs them once due on the unscaled clock. A unit must be
 * loaded after initialisation before Show accepts it, and showing uses it up. Show failures are
 * queued too, while a card that plays reports to the listener directly through its events.
 */
#include "platform/ads/HouseAdNetwork.h"

#include <cstdlib>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ads/HouseAdCard.h"

namespace engine {
namespace {

// Built on first use, so it exists whichever start-up code asks for it first.
HouseAdSettings& Defaults() {
  static HouseAdSettings s;
  return s;
}

bool ReadNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "0.5x" stops strtod early and is refused, as is an empty
  // value. The self-comparison rejects NaN, and the upper bound rejects infinity.
  return !text.empty() && end == text.c_str() + text.size() && out == out && out >= 0 && out < 1e6;
}

}  // namespace

// Works on a copy of out, so keys that are not named keep their current values and a bad item
// leaves out untouched. Empty items are skipped, and a repeated key takes its last value.
bool HouseAdSettings::Parse(const std::string& spec, HouseAdSettings& out, std::string& error) {
  HouseAdSettings s = out;
  std::stringstream in(spec);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.empty()) continue;
    size_t eq = item.find('=');
    // Without '=' the whole item becomes the key and the value is empty, which no setting accepts,
    // so a bare "fill" is an error.
    std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
    double v = 0;
    bool number = ReadNumber(value, v);
    if (key == "show" && (value == "ok" || value == "fail" || value == "unknown"))
      s.showOutcome = value;
    else if (key == "fill" && number && v <= 1)
      s.fillRate = v;
    else if (key == "delay" && number)
      s.loadDelay = static_cast<float>(v);
    else if (key == "init" && number)
      s.initDelay = static_cast<float>(v);
    else if (key == "length" && number && v > 0)
      s.videoLength = static_cast<float>(v);
    else if (key == "skip" && number)
      s.skipAfter = static_cast<float>(v);
    else if (key == "initfail" && (value == "0" || value == "1"))
      s.initFails = value == "1";
    else {
      error = "unknown or invalid ad setting '" + item + "'";
      return false;
    }
  }
  out = s;
  return true;
}

void HouseAdNetwork::SetDefaultSettings(const HouseAdSettings& s) { Defaults() = s; }
const HouseAdSettings& HouseAdNetwork::DefaultSettings() { return Defaults(); }

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings) : settings_(std::move(settings)) {}

double HouseAdNetwork::Now() const { return Time::state().unscaledTime; }

double HouseAdNetwork::NextRandom() {
  // Its own generator, so that ads never change the game's random sequence.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  // Keeps the top 53 bits, as many as a double holds exactly, giving a value from 0 up to but not
  // including 1. A fill rate of 1 therefore always fills and a rate of 0 never does.
  return static_cast<double>(rng_ >> 11) / static_cast<double>(1ULL << 53);
}

// "<initialised 0|1> <generator> <loaded unit>...": the units are the game's own names, without spaces.
std::string HouseAdNetwork::State() const {
  // An initialised network with generator 42 and units a and b gives "1 42 a b"; Resume reads the
  // fields back in this order.
  std::string out = std::string(initialized_ ? "1 " : "0 ") + std::to_string(rng_);
  for (const std::string& unit : loaded_) out += " " + unit;
  return out;
}

void HouseAdNetwork::Resume(const std::string& state) {
  std::istringstream in(state);
  int initialized = 0;
  uint64_t rng = 0;
  // Text without both leading numbers, such as the empty string, changes nothing.
  if (!(in >> initialized >> rng)) return;
  initialized_ = initialized == 1;
  initializing_ = false;
  rng_ = rng;
  loaded_.clear();
  for (std::string unit; in >> unit;) loaded_.insert(unit);
}

// Only queues, even for zero seconds, so a listener is never called from inside its own request.
void HouseAdNetwork::After(double seconds, std::function<void()> run) {
  timers_.push_back({Now() + seconds, std::move(run)});
}

void HouseAdNetwork::Update() {
  // Timers that come due run in the order they were set; a timer may set more.
  for (size_t i = 0; i < timers_.size();) {
    // The small tolerance keeps rounding from holding back a timer that is due right now.
    if (timers_[i].at <= Now() + 1e-9) {
      // Moved out and erased before the call, because the callback may add timers and reallocate
      // the vector under a running entry.
      std::function<void()> run = std::move(timers_[i].run);
      timers_.erase(timers_.begin() + static_cast<long>(i));
      run();
      // Starts again from the front since the list may have changed; a zero-delay timer set by the
      // callback still runs in this pass.
      i = 0;
    } else {
      ++i;
    }
  }
}

void HouseAdNetwork::Initialize(const std::string& gameId, bool testMode, bool, AdInitListener* listener) {
  Debug::Log("Ads: initialising the house network, game " + gameId + (testMode ? " (test mode)" : ""));
  // Captured by value in the timers, so the check for a destroyed listener happens when the answer
  // is delivered. A listener that is not an engine object cannot be checked and must outlive its
  // request.
  Guard<AdInitListener> who(listener);
  if (initialized_ || initializing_) {
    if (initialized_)
      After(0, [who] {
        if (auto* l = who.get()) l->OnInitializationComplete();
      });
    return;
  }
  if (gameId.empty()) {
    After(0, [who] {
      if (auto* l = who.get()) l->OnInitializationFailed(AdErrors::kInvalidArgument, "no game identifier");
    });
    return;
  }
  initializing_ = true;
  After(settings_.initDelay, [this, who] {
    initializing_ = false;
    if (settings_.initFails) {
      if (auto* l = who.get()) l->OnInitializationFailed("INTERNAL_ERROR", "the ad network could not start");
      return;
    }
    // Set before the callback, so the listener can call Load from within it.
    initialized_ = true;
    if (auto* l = who.get()) l->OnInitializationComplete();
  });
}

// Load and show failures carry a message in the player's language: the reward
// window shows it as it is.
void HouseAdNetwork::Load(const std::string& adUnitId, AdLoadListener* listener) {
  Guard<AdLoadListener> who(listener);
  if (!initialized_) {
    After(0, [who, adUnitId] {
      if (auto* l = who.get())
        l->OnAdFailedToLoad(adUnitId, AdErrors::kNotInitialized, "Los vídeos aún no están listos.");
    });
    return;
  }
  // Drawn at the request, not when the timer fires, so the sequence follows the order of Load
  // calls whatever the delays. At a rate of 0.5, a draw of 0.3 fills and 0.5 does not. Loads
  // refused before initialisation use no draw.
  bool fill = NextRandom() < settings_.fillRate;
  After(settings_.loadDelay, [this, who, adUnitId, fill] {
    if (!fill) {
      if (auto* l = who.get())
        l->OnAdFailedToLoad(adUnitId, AdErrors::kNoFill, "Ahora mismo no hay vídeos. Prueba más tarde.");
      return;
    }
    // Recorded even if the listener is gone, and before the callback, so the listener may show the
    // unit at once. Loading a unit twice still allows one show.
    loaded_.insert(adUnitId);
    if (auto* l = who.get()) l->OnAdLoaded(adUnitId);
  });
}

void HouseAdNetwork::Show(const std::string& adUnitId, AdShowListener* listener) {
  Guard<AdShowListener> who(listener);
  // error and message are kept as bare pointers until the timer runs, so pass only string literals
  // or the AdErrors constants.
  auto fail = [this, who, adUnitId](const char* error, const char* message) {
    After(0, [who, adUnitId, error, message] {
      if (auto* l = who.get()) l->OnAdShowFailure(adUnitId, error, message);
    });
  };
  if (!initialized_) return fail(AdErrors::kNotInitialized, "Los vídeos aún no están listos.");
  if (!loaded_.count(adUnitId)) return fail(AdErrors::kNotReady, "El vídeo aún no se ha cargado.");
  if (settings_.showOutcome == "fail") return fail(AdErrors::kVideoPlayerError, "the video could not be played");
  GameObject* prototype = Assets::Template("HouseAdCard");
  World* world = World::Current();
  if (!prototype || !world) return fail(AdErrors::kVideoPlayerError, "No se pudo mostrar el vídeo.");
  // Consumed only after the checks above, so those failures leave the unit loaded for another try.
  loaded_.erase(adUnitId);
  GameObject* cardObject = world->Instantiate(prototype);
  HouseAdCard* card = cardObject ? cardObject->GetComponent<HouseAdCard>() : nullptr;
  if (!card) return fail(AdErrors::kVideoPlayerError, "No se pudo mostrar el vídeo.");
  // The events hold the guarded listener and the unit name but not the network, so the card never
  // reaches back into it.
  HouseAdCard::Events events;
  events.started = [who, adUnitId] {
    if (auto* l = who.get()) l->OnAdShowStart(adUnitId);
  };
  events.clicked = [who, adUnitId] {
    if (auto* l = who.get()) l->OnAdShowClick(adUnitId);
  };
  events.finished = [who, adUnitId](ShowCompletionState state) {
    if (auto* l = who.get()) l->OnAdShowComplete(adUnitId, state);
  };
  // Instantiate has already woken the card, but its Update does nothing until Play. Start is
  // reported from the card's first Update after this, not from inside Show.
  card->Play(settings_.videoLength, settings_.skipAfter, settings_.showOutcome == "unknown", std::move(events));
}

}  // namespace engine
