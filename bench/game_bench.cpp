// game_bench: the game's own timings, measured in-process the way the
// executable runs a headless game (software renderer at 540x960, fixed 1/60 s
// frames, every frame drawn). bench/perf_bench.sh builds this same file
// against another checkout too, so it uses only long-standing engine calls.
//
//   game_bench world SCENE SEED SECONDS   autoplay run: render ms per frame (all
//                                         frames, and those with the venom
//                                         overlay up), the hero's highest point
//                                         and where it is at every second
//   game_bench world SCENE SEED SECONDS PNG FRAME
//                                         also saves frame number FRAME
//   game_bench venom SEED                 the venom overlay held up for 4.5 s in
//                                         the city run: render ms per frame
//   game_bench physics SEED               the engine's physics step in a city
//                                         run against raw Box2D stepping the same
//                                         bodies in the same state (the two take
//                                         turns, step by step), microseconds a step
//   game_bench venom SEED PNG             also saves the overlay's frame at 1 s
//   game_bench menu SEED fresh|after-run  the main menu's render ms a frame, at
//                                         start or once the demo player's run
//                                         ended (with the "¡Premio!" window)
//   game_bench compare A.png B.png        how far two screenshots differ
//
// Each prints one line of JSON.
#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/VenonOverlay.h"
#include "platform/AppHooks.h"
#include "platform/CommandLine.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/Connection.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"

// (A build of an older checkout on top of its own libraries may not have it.)
#ifndef ZUPI_BACKEND_TITLE_ID
#define ZUPI_BACKEND_TITLE_ID "ZUPI"
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(q * (v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

nlohmann::json Stats(const std::vector<double>& v) {
  return {{"n", v.size()}, {"median", Percentile(v, 0.5)}, {"p99", Percentile(v, 0.99)}, {"max", Percentile(v, 1.0)}};
}

// Wall time of everything the systems do in their fixed steps between two marks.
struct StepTimer {
  Clock::time_point started;
  std::vector<double> us;
  bool recording = true;
};
struct StepStart : engine::EngineSystem {
  explicit StepStart(StepTimer& t) : timer(t) {}
  void FixedStep(float) override {
    if (before) before();
    timer.started = Clock::now();
  }
  StepTimer& timer;
  std::function<void()> before;  // runs right before the physics system's step
};
struct StepEnd : engine::EngineSystem {
  explicit StepEnd(StepTimer& t) : timer(t) {}
  void FixedStep(float) override {
    if (timer.recording)
      timer.us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - timer.started).count());
  }
  StepTimer& timer;
};

// A headless game like the executable's, with the demo player when asked.
struct Game {
  std::string dataDir;
  StepTimer steps;
  std::unique_ptr<engine::Engine> engine;
  engine::Renderer* renderer = nullptr;
  StepStart* stepStart = nullptr;

  // With the service (in-process, as the executable opens it) the game logs
  // in, and the menu offers the rewarded video.
  Game(const std::string& scene, uint32_t seed, bool autoplay, bool withService = false) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    dataDir = (std::filesystem::temp_directory_path() / ("game_bench_" + std::to_string(getpid()))).string();
    engine::EngineOptions opt;
    opt.headless = true;
    opt.seed = seed;
    opt.dataDir = dataDir;
    opt.logToStderr = false;
    engine = std::make_unique<engine::Engine>(opt);
    engine->AddSystem<engine::InputSystem>();
    stepStart = &engine->AddSystem<StepStart>(steps);
    engine->AddSystem<engine::PhysicsWorld2D>();
    engine->AddSystem<StepEnd>(steps);
    engine::RendererOptions ro;
    ro.headless = true;
    renderer = &engine->AddSystem<engine::Renderer>(ro);
    renderer->SetDrawEveryFrame(true);
    engine->AddSystem<engine::AudioSystem>(true);
    engine::CommandLine cl;
    cl.headless = true;
    cl.scene = scene;
    cl.seed = seed;
    cl.autoplay = autoplay;
    cl.drawAll = true;
    if (withService) OpenService();
    engine::AppHooks::RunStart(*engine, cl);
    if (!engine->LoadSceneNow(scene)) {
      std::fprintf(stderr, "game_bench: cannot load %s\n", scene.c_str());
      std::exit(1);
    }
  }
  ~Game() {
    if (engine::backend::Connection::IsOpen()) {
      engine::backend::Connection::Drain(3.0);
      engine::backend::Connection::Close();
    }
    engine.reset();
    SDL_Quit();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  void OpenService() {
    engine::backend::ConnectionSettings s;
    s.dataFolder = dataDir;
    s.titleDataFolder = engine::Assets::Path("data/backend");
    s.titleId = ZUPI_BACKEND_TITLE_ID;
    engine::backend::Connection::Open(s);
    engine::backend::Connection::SetLockstep(true);
  }
  // A frame as the executable runs one: the service's answers to the last
  // frame are in before it (where the engine has that wait outside its frame).
  template <class C = engine::backend::Connection>
  void Frame() {
    if constexpr (requires { C::AwaitLockstep(); }) C::AwaitLockstep();
    engine->Frame(kFrame);
  }

  float HeroY() const {
    engine::GameObject* hero = engine::FindWithTag("Player");
    return hero ? hero->transform().position().y : 0.f;
  }
};

bool VenomUp() {
  zupi::VenonOverlay* v = zupi::VenonOverlay::OnMainCamera();
  return v && v->IsActive();
}

// The run's course: where the hero is at every whole second. Two builds
// whose tracks differ played different games, and their figures do not compare.
struct Track {
  std::vector<float> x, y;
  void At(int frame) {
    if (frame % 60 != 0) return;
    engine::GameObject* hero = engine::FindWithTag("Player");
    engine::Vector3 p = hero ? hero->transform().position() : engine::Vector3{};
    x.push_back(p.x);
    y.push_back(p.y);
  }
};

int World(const std::string& scene, uint32_t seed, double seconds, const std::string& png, int shotFrame) {
  Game g(scene, seed, true);
  std::vector<double> all, venom;
  Track track;
  float maxY = g.HeroY();
  int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames && !g.engine->quitRequested(); ++i) {
    g.engine->Frame(kFrame);
    all.push_back(g.engine->lastRenderMs());
    if (VenomUp()) venom.push_back(g.engine->lastRenderMs());
    maxY = std::max(maxY, g.HeroY());
    track.At(i + 1);
    if (i + 1 == shotFrame && !png.empty()) g.renderer->SaveScreenshot(png);
  }
  nlohmann::json out{{"scene", scene}, {"seed", seed},      {"render", Stats(all)}, {"venom", Stats(venom)},
                     {"maxY", maxY},   {"trackX", track.x}, {"trackY", track.y}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

int Venom(uint32_t seed, const std::string& png) {
  Game g("LevelAutoGenerator", seed, true);
  g.engine->RunFor(2.f, kFrame);
  zupi::VenonOverlay* v = zupi::VenonOverlay::OnMainCamera();
  if (!v) {
    std::fprintf(stderr, "game_bench: the run scene has no venom overlay\n");
    return 1;
  }
  v->ActiveQuads(true, 4.5f);
  std::vector<double> ms;
  Track track;
  for (int i = 0; i < 270 && VenomUp(); ++i) {
    g.engine->Frame(kFrame);
    ms.push_back(g.engine->lastRenderMs());
    track.At(i + 1);
    if (i == 60 && !png.empty()) g.renderer->SaveScreenshot(png);
  }
  nlohmann::json out{{"seed", seed}, {"render", Stats(ms)}, {"trackX", track.x}, {"trackY", track.y}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

// True while the rewarded video's window ("¡Premio!", "Prize!" in English) is up.
bool PrizeWindowUp() {
  engine::World* w = engine::World::Current();
  if (!w) return false;
  for (engine::Text* t : w->FindObjectsOfType<engine::Text>())
    if ((t->text == "\xC2\xA1Premio!" || t->text == "Prize!") && t->gameObject()->activeInHierarchy()) return true;
  return false;
}

// The main menu drawn for `seconds`: fresh at start, or after the demo
// player's city run ended (undrawn, up to ten minutes of play) and the game
// came back to the menu, where the rewarded video's window pops up.
int Menu(uint32_t seed, bool afterRun, double seconds) {
  Game g(afterRun ? "LevelAutoGenerator" : "MainMenu", seed, afterRun, true);
  double played = 0;
  if (afterRun) {
    g.renderer->SetDrawEveryFrame(false);
    for (; played < 600 && engine::SceneManager::ActiveSceneName() != "MainMenu"; played += kFrame) g.Frame();
    if (engine::SceneManager::ActiveSceneName() != "MainMenu") {
      std::fprintf(stderr, "game_bench: the demo player's run did not end in ten minutes\n");
      return 1;
    }
    g.renderer->SetDrawEveryFrame(true);
  }
  std::vector<double> ms;
  int prize = 0;
  int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) {
    g.Frame();
    // The first frames of a scene load what it shows; the menu's steady cost is after them.
    if (i < 30) continue;
    ms.push_back(g.engine->lastRenderMs());
    prize += PrizeWindowUp();
  }
  nlohmann::json out{
      {"seed", seed}, {"afterRun", afterRun}, {"played", played}, {"render", Stats(ms)}, {"prizeFrames", prize}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

// A raw Box2D world holding copies of every body and fixture of `from`, in
// the same list order (Box2D puts a new body or fixture first in its list, so
// they are copied from last to first).
std::unique_ptr<b2World> CloneWorld(b2World& from) {
  auto to = std::make_unique<b2World>(from.GetGravity());
  std::vector<b2Body*> bodies;
  for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
  for (auto bi = bodies.rbegin(); bi != bodies.rend(); ++bi) {
    b2Body* b = *bi;
    b2BodyDef d;
    d.type = b->GetType();
    d.position = b->GetPosition();
    d.angle = b->GetAngle();
    d.linearVelocity = b->GetLinearVelocity();
    d.angularVelocity = b->GetAngularVelocity();
    d.linearDamping = b->GetLinearDamping();
    d.angularDamping = b->GetAngularDamping();
    d.gravityScale = b->GetGravityScale();
    d.fixedRotation = b->IsFixedRotation();
    d.bullet = b->IsBullet();
    d.awake = b->IsAwake();
    d.enabled = b->IsEnabled();
    d.allowSleep = b->IsSleepingAllowed();
    b2Body* copy = to->CreateBody(&d);
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    for (auto fi = fixtures.rbegin(); fi != fixtures.rend(); ++fi) {
      b2Fixture* f = *fi;
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      copy->CreateFixture(&fd);
    }
    if (b->GetType() == b2_dynamicBody) {
      b2MassData mass;
      b->GetMassData(&mass);
      copy->SetMassData(&mass);
    }
  }
  return to;
}

// Raw Box2D stepping the game's own bodies in the game's own state: right
// before a step of the game a copy of its world takes every body's place,
// turn, speeds, sleep and enabled state, then steps alone (no listener, no
// filter), timed. The copy is made anew (and stepped once, untimed, so that
// its contacts exist as the game's do) whenever bodies or fixtures came or went.
struct Mirror {
  std::unique_ptr<b2World> world;
  std::vector<b2Body*> from, to;   // paired: the same list order
  std::vector<const void*> shape;  // the game's bodies and fixtures at the last copy
  std::vector<double> us;
  int copies = 0;

  static std::vector<const void*> ShapeOf(b2World& w) {
    std::vector<const void*> out;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
      out.push_back(b);
      out.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(b->GetType())));
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
    }
    return out;
  }
  void Take() {
    for (size_t i = 0; i < from.size(); ++i) {
      b2Body* a = from[i];
      b2Body* b = to[i];
      if (b->IsEnabled() != a->IsEnabled()) b->SetEnabled(a->IsEnabled());
      if (b->GetPosition() != a->GetPosition() || b->GetAngle() != a->GetAngle())
        b->SetTransform(a->GetPosition(), a->GetAngle());
      b->SetLinearVelocity(a->GetLinearVelocity());
      b->SetAngularVelocity(a->GetAngularVelocity());
      b->SetAwake(a->IsAwake());
    }
  }
  void Step(b2World& game, bool timed) {
    std::vector<const void*> now = ShapeOf(game);
    if (!world || now != shape) {
      world = CloneWorld(game);
      shape = std::move(now);
      from.clear();
      to.clear();
      for (b2Body* b = game.GetBodyList(); b; b = b->GetNext()) from.push_back(b);
      for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) to.push_back(b);
      for (size_t i = 0; i < from.size(); ++i)
        if (from[i]->GetType() != to[i]->GetType() || from[i]->GetPosition() != to[i]->GetPosition()) {
          std::fprintf(stderr, "game_bench: the copy's bodies are not the game's\n");
          std::exit(1);
        }
      world->Step(0.02f, 8, 3);
      ++copies;
    }
    Take();
    auto t0 = Clock::now();
    world->Step(0.02f, 8, 3);
    if (timed) us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
};

int Physics(uint32_t seed) {
  nlohmann::json out{{"seed", seed}};
  Game g("LevelAutoGenerator", seed, true);
  g.renderer->SetDrawEveryFrame(false);
  // Steps take turns, so that both figures come from the same moments of the
  // same run: before one step the bodies are brought up to date (as the
  // physics step itself does first) and the mirror steps in that state (that
  // engine step is not timed); the next step is the engine's alone, timed.
  Mirror mirror;
  bool timed = false;
  uint64_t step = 0;
  g.stepStart->before = [&] {
    bool mirrorTurn = (step++ % 2) == 0;
    g.steps.recording = timed && !mirrorTurn;
    if (!mirrorTurn) return;
    engine::PhysicsWorld2D* physics = engine::PhysicsWorld2D::Get();
    physics->SyncAll();
    mirror.Step(physics->world(), timed);
  };
  g.engine->RunFor(3.f, kFrame);
  timed = true;
  g.steps.us.clear();
  Track track;
  for (int i = 0; i < 40 * 60; ++i) {
    g.engine->Frame(kFrame);
    track.At(i + 1);
  }
  out["trackX"] = track.x;
  out["trackY"] = track.y;
  out["engine"] = Stats(g.steps.us);
  out["raw"] = Stats(mirror.us);
  out["rawCopies"] = mirror.copies;

  // A copy of the bodies as they are at the end, stepped alone back to back:
  // the hero falls out of every contact within a couple of seconds, so this
  // is mostly Box2D's cost of an almost empty world.
  engine::PhysicsWorld2D* physics = engine::PhysicsWorld2D::Get();
  out["bodies"] = physics->world().GetBodyCount();
  std::unique_ptr<b2World> alone = CloneWorld(physics->world());
  std::vector<double> aloneUs;
  for (int i = 0; i < 1000; ++i) {
    auto t0 = Clock::now();
    alone->Step(0.02f, 8, 3);
    aloneUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  out["alone"] = Stats(aloneUs);
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

// Per pixel, the largest difference of any channel: its mean, its largest,
// and the share of pixels where it exceeds 8 and 32 levels.
int Compare(const std::string& a, const std::string& b) {
  SDL_Surface* sa = IMG_Load(a.c_str());
  SDL_Surface* sb = IMG_Load(b.c_str());
  if (!sa || !sb || sa->w != sb->w || sa->h != sb->h) {
    std::fprintf(stderr, "game_bench: cannot compare %s and %s\n", a.c_str(), b.c_str());
    return 1;
  }
  SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_ARGB8888, 0);
  double sum = 0;
  int worst = 0;
  long over8 = 0, over32 = 0, n = static_cast<long>(ca->w) * ca->h;
  for (int y = 0; y < ca->h; ++y) {
    auto* ra = reinterpret_cast<const uint8_t*>(ca->pixels) + y * ca->pitch;
    auto* rb = reinterpret_cast<const uint8_t*>(cb->pixels) + y * cb->pitch;
    for (int x = 0; x < ca->w * 4; x += 4) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(ra[x + k] - rb[x + k]));
      sum += d;
      worst = std::max(worst, d);
      over8 += d > 8;
      over32 += d > 32;
    }
  }
  nlohmann::json out{{"meanDiff", sum / n},
                     {"maxDiff", worst},
                     {"over8", static_cast<double>(over8) / n},
                     {"over32", static_cast<double>(over32) / n}};
  std::printf("%s\n", out.dump().c_str());
  SDL_FreeSurface(sa);
  SDL_FreeSurface(sb);
  SDL_FreeSurface(ca);
  SDL_FreeSurface(cb);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if ((a.size() == 4 || a.size() == 6) && a[0] == "world")
    return World(a[1], std::stoul(a[2]), std::stod(a[3]), a.size() == 6 ? a[4] : "",
                 a.size() == 6 ? std::stoi(a[5]) : 0);
  if ((a.size() == 2 || a.size() == 3) && a[0] == "venom") return Venom(std::stoul(a[1]), a.size() == 3 ? a[2] : "");
  if (a.size() == 3 && a[0] == "menu" && (a[2] == "fresh" || a[2] == "after-run"))
    return Menu(std::stoul(a[1]), a[2] == "after-run", 5);
  if (a.size() == 3 && a[0] == "compare") return Compare(a[1], a[2]);
  if (a.size() == 2 && a[0] == "physics") return Physics(std::stoul(a[1]));
  std::fprintf(stderr,
               "usage: game_bench world SCENE SEED SECONDS [PNG FRAME] | venom SEED [PNG] | menu SEED fresh|after-run "
               "| physics SEED | compare A.png B.png\n");
  return 2;
}
