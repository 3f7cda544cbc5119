// The demo player (--autoplay): looks at the screen as a player would (where
// Zupi is and how he moves, where the platforms, spikes, enemies and pickups
// are drawn and how they move) and acts only through the input layer: a
// scripted tilt and injected taps, or, with --autoplay-keys, the arrow keys
// a desktop player holds (the same gentle key tilt as theirs). Every frame it tries a handful of ways to
// steer through the rest of the current jump (towards each platform it can
// see, at its middle or either end, now or once past the apex), plays each
// one forward in its head with the same steering rule it then applies, and
// follows the one that lands highest and safest, with a look at what can be
// reached from there. Enemies above him are shot with a tap on them.
//
// The continue offer is answered as a player would, with a tap on one of
// its buttons once it has been read: "No, gracias" by default, "Ver vídeo"
// when asked to watch; the endless points window is left by its "Menú". A climb that gets no higher for a while (a
// black hole or a bath tub sitting over the only way up) makes it dare more: first it stops fearing dead ends and
// crumbling platforms and passes closer to black holes, then it ignores the enemies altogether, which either gets him
// up or ends the run.
//
// One system per engine, added by --autoplay; it keeps no pointer across
// frames except as a key of what it saw (never dereferenced), so objects
// may come and go freely.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/Engine.h"

namespace zupi {

class PlatformLogic;
class PlatformTwoSides;

class AutoPlayer : public engine::EngineSystem {
 public:
  struct Options {
    bool useKeys = false;             // the arrow keys instead of the tilt
    bool watchContinueVideo = false;  // take the continue offer's video instead of declining
    bool leaveContinueOffer = false;  // answer nothing: a script or a player does
  };
  AutoPlayer() = default;
  explicit AutoPlayer(Options o)
      : useKeys_(o.useKeys), watchVideo_(o.watchContinueVideo), leaveOffer_(o.leaveContinueOffer) {}
  void BeginFrame() override;

  // Seconds without a new height before it dares more, and before it stops
  // minding the enemies.
  static constexpr float kStallSeconds = 6.f;
  static constexpr float kDesperateSeconds = 15.f;
  // How daring it is after `stalledFor` seconds without a new height: 0
  // careful, 1 daring, 2 ignoring the enemies.
  static int StallLevel(float stalledFor);

  // ---- pure helpers (exposed for tests) ----
  // The shorter horizontal way to something dx away on a field that wraps
  // every `fieldWidth` units.
  static float WrapDx(float dx, float fieldWidth = 3.f);
  // The horizontal speed the steering asks for to close dx (already
  // wrapped): proportional, capped at maxSpeed, nothing inside 0.03.
  static float SteerSpeed(float dx, float maxSpeed);
  // The tilt (in g, for the usual 12 units/s at full tilt) to reach a point
  // dx away, going round the side when that is shorter.
  static float TiltToward(float dx, float fieldWidth = 3.f);
  // Seconds until feet rising at vy come back down to `rise` above where
  // they are now (negative rise: below); -1 when this jump never gets there.
  static float TimeToComeDown(float vy, float gravity, float rise);
  // Whether spikes that last went up at `upAt` may be up at time t, with a
  // safety margin on each side of their 0.5 s up in every 2 s.
  static bool SpikesMayBeUp(float upAt, float t, float margin = 0.15f);

 private:
  struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 <= o.x1 && x1 >= o.x0 && y0 <= o.y1 && y1 >= o.y0; }
    Box Moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    float cx() const { return (x0 + x1) / 2; }
  };
  struct SeenPlatform {
    Box box;
    float vx = 0;
    float vy = 0;
    float bounce = 0;      // upward speed he leaves with
    float penalty = 0;     // crumbling, fading, a dead end...
    float nextGain = 0;    // how much higher he can get from there
    float solidFrom = -1;  // sim time from which it no longer holds him (-1: always holds)
    bool spiked = false;
    Box spikes{};
    float spikesUpAt = -1;  // when its spikes were last seen going up (-1: not seen)
    bool spikesUp = false;  // drawn up now
    bool guarded = false;   // an enemy stands on it
    const void* key = nullptr;
  };
  struct SeenThing {
    Box box;
    float vx = 0;
    float vy = 0;
    float value = 0;             // pickups: what taking it is worth
    bool lethalAlways = false;   // black holes and bath tubs take even a protected hero
    bool fromAboveOnly = false;  // a bath tub only takes him falling into it
    float baseY = 0;
  };
  struct Hero {
    float x, y, vx, vy;
    float halfW, halfH, offsetY;
    float gravity;
    bool immune;  // enemies cannot hurt him (flight, trampoline, bubble)
    bool bubble;  // nor spikes
    float killY;  // below this the camera gives up on him
  };
  struct Plan {
    int platform = -1;      // index into platforms_ aimed at (-1: keep his x)
    float offset = 0;       // where on it
    bool waitApex = false;  // no steering while still going up
  };
  struct Outcome {
    bool dies = false;
    int landedOn = -1;
    float time = 0;
    float pickups = 0;
    float y = 0;
  };

  bool AnswerContinueOffer(engine::World& world);
  // The end of an endless run: "Menú" once the points were read.
  bool LeavePointsWindow(engine::World& world);
  void TapButton(const engine::GameObject& window, const char* name);
  void TrackProgress(const engine::GameObject* hero);
  void ReadScreen(engine::World& world, engine::GameObject* hero);
  void TrackSpikes(PlatformTwoSides& p, SeenPlatform& seen, float now);
  void MarkGuardedAndDeadEnds();
  Outcome Simulate(const Plan& plan) const;
  float Value(const Plan& plan, const Outcome& o) const;
  float AimX(const Plan& plan, float t) const;
  float CommandedSpeed(const Plan& plan, float t, float x) const;
  void ChoosePlan();
  // Whether following the plan lands him higher than he last bounced.
  bool Climbs(const Plan& plan) const;
  void ApproachOutOfReach(float feetApex, Plan& best, float& bestValue, const void*& bestKey) const;
  void Steer();
  void SteerWithKeys(float wantedTilt);
  void ShootEnemiesInPath();
  void TapAt(engine::Vector2 screen);
  engine::Vector2 Velocity(const void* key, engine::Vector3 pos, float now);

  bool useKeys_ = false;
  bool watchVideo_ = false;
  bool leaveOffer_ = false;
  float offerSeenAt_ = -1;   // real time the continue offer was first seen (-1: not showing)
  float pointsSeenAt_ = -1;  // the same for the endless points window
  const void* heroKey_ = nullptr;
  float bestY_ = -1e9f;  // the highest he has been this run
  float bestAt_ = 0;     // and when
  int stall_ = 0;        // StallLevel now
  int keyHeld_ = 0;      // -1 left arrow, 1 right arrow, 0 none (key mode)
  Hero hero_{};
  std::vector<SeenPlatform> platforms_;
  std::vector<SeenThing> enemies_;
  std::vector<SeenThing> pickups_;
  struct Shootable {
    engine::Vector3 pos;
    bool visible;
  };
  std::vector<Shootable> shootable_;
  Plan plan_{};
  const void* planKey_ = nullptr;
  float now_ = 0;
  float speedGain_ = 12.f;  // units/s per g of tilt, as he is seen to move
  float maxSpeed_ = 10.f;
  float lastTilt_ = 0;
  float lastVy_ = 0;
  float lastLandTop_ = -1e9f;  // where his feet were at the last bounce
  float lastTapAt_ = -10;
  bool fingerDown_ = false;
  engine::Vector2 lastTapPos_{};
  struct Track {
    engine::Vector3 pos;
    float at;
    engine::Vector2 vel;
  };
  std::unordered_map<const void*, Track> tracks_;
  std::unordered_map<const void*, float> spikesUpAt_;
  std::unordered_map<const void*, bool> spikesWereUp_;
  std::unordered_map<const void*, float> alpha_;
};

}  // namespace zupi
