#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "actors/BaseEnemy.h"
#include "actors/PowerDownVenonScript.h"
#include "actors/PowerUpBase.h"
#include "actors/PowerUpDiamantito.h"
#include "actors/bathTubEnemy.h"
#include "level/DestructablePlatformAfterTime.h"
#include "level/OnOffPlatform.h"
#include "level/PlatformLogic.h"
#include "level/PlatformSpikes.h"
#include "level/PlatformTwoSides.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"

namespace zupi {

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kBorder = 1.5f;        // he wraps from one side to the other here
constexpr float kAimLimit = 1.35f;     // aims stay inside, clear of the wrap
constexpr float kSteerGain = 14.f;     // units/s of speed asked per unit of distance
constexpr float kSpikeCycle = 2.017f;  // 1.5 s down + 0.5 s up, plus a frame lost at each turn
constexpr float kStep = 1.f / 60.f;
constexpr float kHorizon = 2.5f;
constexpr float kReadOfferSeconds = 1.f;  // a player reads the offer before answering
constexpr float kNewHeight = 0.3f;        // climbing less than this is not getting anywhere
const char* const kOfferWindow = "/CanvasHUD/panelHUD/modalWindowContinue";
// The endless points window is read (the score counts up) as long as it once
// stayed before leaving by itself, then left through its "Menú".
constexpr float kReadPointsSeconds = 3.f;
const char* const kPointsWindow = "/CanvasHUD/panelHUD/endlessPointModal";
}  // namespace

// ---- pure helpers ----------------------------------------------------------------

float AutoPlayer::WrapDx(float dx, float fieldWidth) {
  // Gives the shorter way round: in a field 3 wide, 2 to the right becomes 1 to the left. One
  // width is added or taken off at most, so dx must not be further out than that.
  if (dx > fieldWidth / 2) dx -= fieldWidth;
  if (dx < -fieldWidth / 2) dx += fieldWidth;
  return dx;
}

float AutoPlayer::SteerSpeed(float dx, float maxSpeed) {
  // A small dead zone stops him trembling about the target. Beyond it 0.1 units ask for 1.4
  // units/s, up to maxSpeed.
  if (std::fabs(dx) < 0.03f) return 0;
  return std::clamp(dx * kSteerGain, -maxSpeed, maxSpeed);
}

float AutoPlayer::TiltToward(float dx, float fieldWidth) {
  // The 12 is both limit and divisor, so full tilt is reached from about 0.86 units away.
  return std::clamp(SteerSpeed(WrapDx(dx, fieldWidth), 12.f) / 12.f, -1.f, 1.f);
}

float AutoPlayer::TimeToComeDown(float vy, float gravity, float rise) {
  // Solves rise = vy * t - gravity * t * t / 2 and takes the later root, the way down. With vy 5,
  // gravity 10 and rise 1, d is 5 and t about 0.72 s. A negative d means he never gets that high.
  float d = vy * vy - 2 * gravity * rise;
  if (d < 0 || gravity <= 0) return -1;
  float t = (vy + std::sqrt(d)) / gravity;
  return t >= 0 ? t : -1;
}

int AutoPlayer::StallLevel(float stalledFor) {
  if (stalledFor >= kDesperateSeconds) return 2;
  return stalledFor >= kStallSeconds ? 1 : 0;
}

bool AutoPlayer::SpikesMayBeUp(float upAt, float t, float margin) {
  if (upAt < 0) return true;  // never seen going up: no telling when
  float phase = std::fmod(std::max(0.f, t - upAt), kSpikeCycle);
  // Seen up at 10 s, they have phase 0.18 at 12.2 s and count as up. The margin widens the window
  // at both ends: the second test covers the moments just before the next rise.
  return phase < 0.5f + margin || phase > kSpikeCycle - margin;
}

// ---- the frame ---------------------------------------------------------------------

void AutoPlayer::BeginFrame() {
  engine::World* world = engine::World::Current();
  if (!world) return;
  if (fingerDown_) {
    // A tap is a touch that lifts on the next frame.
    engine::Input::InjectTouch(engine::TouchPhase::Ended, lastTapPos_);
    fingerDown_ = false;
  }
  if (AnswerContinueOffer(*world) || LeavePointsWindow(*world)) return;
  // Frozen (paused, a video, the stars over a dying hero): nothing moves.
  if (engine::Time::timeScale() == 0) return;
  engine::GameObject* hero = world->FindWithTag("Player");
  auto* script = hero ? hero->GetComponent<AcelerometerInput>() : nullptr;
  if (!hero || !script || script->isMenu || script->IsZupiDead()) return;
  TrackProgress(hero);
  ReadScreen(*world, hero);
  MarkGuardedAndDeadEnds();
  ChoosePlan();
  Steer();
  ShootEnemiesInPath();
}

bool AutoPlayer::AnswerContinueOffer(engine::World& world) {
  engine::GameObject* offer = world.Find(kOfferWindow);
  if (!offer || !offer->activeInHierarchy()) {
    offerSeenAt_ = -1;
    return false;
  }
  float now = engine::Time::unscaledTime();
  if (offerSeenAt_ < 0) offerSeenAt_ = now;
  if (leaveOffer_ || fingerDown_ || now < offerSeenAt_ + kReadOfferSeconds) return true;
  TapButton(*offer, watchVideo_ ? "btnWatch" : "btnNo");
  offerSeenAt_ = now;  // should the tap miss, try again after another look
  return true;
}

bool AutoPlayer::LeavePointsWindow(engine::World& world) {
  engine::GameObject* window = world.Find(kPointsWindow);
  if (!window || !window->activeInHierarchy()) {
    pointsSeenAt_ = -1;
    return false;
  }
  float now = engine::Time::unscaledTime();
  if (pointsSeenAt_ < 0) pointsSeenAt_ = now;
  if (fingerDown_ || now < pointsSeenAt_ + kReadPointsSeconds) return true;
  TapButton(*window, "btnMenu");
  pointsSeenAt_ = now;
  return true;
}

void AutoPlayer::TapButton(const engine::GameObject& window, const char* name) {
  engine::GameObject* button = window.FindChild(name);
  auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  engine::Rect r = rect->screenRect();
  TapAt({r.x + r.width / 2, r.y + r.height / 2});
}

void AutoPlayer::TrackProgress(const engine::GameObject* hero) {
  float now = engine::Time::time();
  float y = hero->transform().position().y;
  if (hero != heroKey_) {
    heroKey_ = hero;  // a new run
    bestY_ = y;
    bestAt_ = now;
  }
  if (y > bestY_ + kNewHeight) {
    bestY_ = y;
    bestAt_ = now;
  }
  stall_ = StallLevel(now - bestAt_);
}

Vector2 AutoPlayer::Velocity(const void* key, Vector3 pos, float now) {
  auto it = tracks_.find(key);
  Vector2 v{0, 0};
  // Needs time to have passed, which also avoids dividing by zero. A first sighting, or a second
  // call at the same time, gives zero.
  if (it != tracks_.end() && now > it->second.at) {
    Vector3 d = pos - it->second.pos;
    // A jump (a wrap, a new placement) is not motion.
    if (std::fabs(d.x) < 0.5f && std::fabs(d.y) < 0.5f) {
      float dt = now - it->second.at;
      v = {d.x / dt, d.y / dt};
      // Averages with the previous estimate to damp jitter: 1 before and 2 measured now give 1.5.
      v = it->second.vel * 0.5f + v * 0.5f;
    }
  }
  tracks_[key] = {pos, now, v};
  return v;
}

void AutoPlayer::ReadScreen(engine::World& world, engine::GameObject* heroObject) {
  now_ = engine::Time::time();
  auto* rb = heroObject->GetComponent<engine::Rigidbody2D>();
  auto* script = heroObject->GetComponent<AcelerometerInput>();
  Vector3 h = heroObject->transform().position();
  Vector2 v = rb ? rb->velocity() : Vector2{0, 0};
  hero_.x = h.x;
  hero_.y = h.y;
  hero_.vx = v.x;
  hero_.vy = v.y;
  hero_.gravity = std::fabs(engine::Physics2D::gravity().y) * (rb ? std::max(0.1f, rb->gravityScale) : 1.f);
  hero_.halfW = 0.16f;
  hero_.halfH = 0.23f;
  hero_.offsetY = -0.01f;
  if (auto* box = heroObject->GetComponent<engine::BoxCollider2D>()) {
    engine::Bounds b = box->bounds();
    hero_.halfW = b.extents.x;
    hero_.halfH = b.extents.y;
    hero_.offsetY = b.center.y - h.y;
  }
  hero_.bubble = false;
  for (engine::GameObject* c : heroObject->children())
    if (c->GetComponentByName("PowerUpBubbleImmunity")) hero_.bubble = true;
  // The trail he leaves while nothing can hurt him.
  hero_.immune = hero_.bubble || (script && script->HaveInmunity());
  engine::Camera* cam = engine::Camera::main();
  float camY = cam ? cam->transform().position().y : h.y;
  float halfHeight = cam ? cam->orthographicSize : 2.67f;
  hero_.killY = camY - halfHeight - 0.3f;

  // How fast a tilt moves him, as seen.
  if (std::fabs(lastTilt_) > 0.1f && std::fabs(v.x) > 0.5f && std::fabs(v.x) < 30.f)
    speedGain_ += (std::fabs(v.x / lastTilt_) - speedGain_) * 0.05f;
  // Keys tilt at most 0.3 g: plan only for what they can reach.
  maxSpeed_ = std::min(10.f, (useKeys_ ? engine::Input::kKeyFullTilt : 0.85f) * speedGain_);
  if (lastVy_ <= 0 && v.y > 3.f) lastLandTop_ = hero_.y + hero_.offsetY - hero_.halfH;  // a bounce
  lastVy_ = v.y;

  std::unordered_map<const void*, Track> seenTracks;
  std::unordered_map<const void*, float> seenAlpha;
  std::unordered_map<const void*, float> seenUpAt;
  std::unordered_map<const void*, bool> seenUp;
  auto keep = [&](const void* key) {
    if (auto it = tracks_.find(key); it != tracks_.end()) seenTracks[key] = it->second;
  };

  platforms_.clear();
  for (PlatformLogic* p : world.FindObjectsOfType<PlatformLogic>()) {
    auto* collider = p->GetComponent<engine::Collider2D>();
    if (!collider || !collider->enabled()) continue;  // faded right out: he falls through
    Vector3 pos = p->transform().position();
    engine::Bounds b = collider->bounds();
    if (b.max().y < hero_.killY || b.min().y > camY + halfHeight + 0.5f) continue;
    SeenPlatform s;
    s.key = p;
    s.box = {b.min().x, b.min().y, b.max().x, b.max().y};
    Vector2 pv = Velocity(p, pos, now_);
    keep(p);
    s.vx = std::fabs(pv.x) < 4.f ? pv.x : 0.f;
    s.bounce = static_cast<float>(static_cast<int>(p->thrust)) / 100.f;
    auto* r = p->GetComponent<engine::SpriteRenderer>();
    float alpha = r ? r->color.a : 1.f;
    if (dynamic_cast<DestructablePlatformAfterTime*>(p)) {
      // It pales as it crumbles away.
      if (alpha < 0.62f) continue;
      s.penalty += (1.f - alpha) * 2.f;
    }
    if (dynamic_cast<OnOffPlatform*>(p)) {
      auto it = alpha_.find(p);
      bool fadingOut = alpha < 0.99f && it != alpha_.end() && alpha < it->second - 1e-4f;
      seenAlpha[p] = alpha;
      if (fadingOut) {
        // It lets go half a second after it starts to pale, for 0.4 s.
        float elapsed = (1.f - alpha) * 0.7f;
        s.solidFrom = std::max(0.f, 0.45f - elapsed);
      } else if (alpha >= 0.99f) {
        s.penalty += 0.3f;  // it may start to fade any moment
      }
    }
    if (auto* spikes = dynamic_cast<PlatformTwoSides*>(p)) {
      s.spiked = true;
      TrackSpikes(*spikes, s, now_);
      seenUpAt[p] = s.spikesUpAt;
      seenUp[p] = s.spikesUp;
    }
    platforms_.push_back(s);
  }
  spikesUpAt_.swap(seenUpAt);
  spikesWereUp_.swap(seenUp);
  alpha_.swap(seenAlpha);

  enemies_.clear();
  shootable_.clear();
  for (engine::GameObject* e : world.FindGameObjectsWithTag("enemy")) {
    if (e->markedForDestroy()) continue;
    Vector3 pos = e->transform().position();
    SeenThing t;
    auto* collider = e->GetComponent<engine::Collider2D>();
    if (collider) {
      engine::Bounds b = collider->bounds();
      t.box = {b.min().x, b.min().y, b.max().x, b.max().y};
    } else {
      t.box = {pos.x - 0.2f, pos.y, pos.x + 0.2f, pos.y + 0.5f};
    }
    auto* enemy = e->GetComponent<BaseEnemy>();
    bool tub = e->GetComponent<bathTubEnemy>() != nullptr;
    t.lethalAlways = enemy && enemy->IsBlackHole();
    t.baseY = pos.y;
    // Daring, it passes closer to a black hole than it likes to.
    float margin = t.lethalAlways ? (stall_ > 0 ? 0.03f : 0.12f) : 0.06f;
    t.box = {t.box.x0 - margin, t.box.y0 - margin, t.box.x1 + margin, t.box.y1 + margin};
    Vector2 ev = Velocity(e, pos, now_);
    keep(e);
    t.vx = std::clamp(ev.x, -4.f, 4.f);
    t.vy = std::clamp(ev.y, -4.f, 4.f);
    enemies_.push_back(t);
    // A bath tub shrugs bullets off.
    bool visible = enemy && enemy->m_spriteRenderer && enemy->m_spriteRenderer->isVisible();
    if (!tub) shootable_.push_back({Vector3{t.box.cx(), (t.box.y0 + t.box.y1) / 2, pos.z}, visible});
  }

  // Bare spike strips take anyone who comes down onto them, bubble or not.
  for (PlatformSpikes* strip : world.FindObjectsOfType<PlatformSpikes>()) {
    auto* collider = strip->GetComponent<engine::Collider2D>();
    if (!collider || !collider->enabled()) continue;
    engine::Bounds b = collider->bounds();
    SeenThing t;
    t.box = {b.min().x - 0.04f, b.min().y, b.max().x + 0.04f, b.max().y + 0.04f};
    t.lethalAlways = true;
    t.fromAboveOnly = true;
    t.baseY = strip->transform().position().y;
    enemies_.push_back(t);
  }

  pickups_.clear();
  for (engine::GameObject* i : world.FindGameObjectsWithTag("item")) {
    auto* collider = i->GetComponent<engine::Collider2D>();
    if (!collider || i->markedForDestroy()) continue;
    engine::Bounds b = collider->bounds();
    SeenThing t;
    t.box = {b.min().x, b.min().y, b.max().x, b.max().y};
    if (i->GetComponent<PowerDownVenonScript>())
      t.value = -0.6f;
    else if (i->GetComponent<PowerUpDiamantito>())
      t.value = 0.4f;
    else
      t.value = 0.8f;
    pickups_.push_back(t);
  }
  tracks_.swap(seenTracks);
}

void AutoPlayer::TrackSpikes(PlatformTwoSides& p, SeenPlatform& seen, float now) {
  // What is drawn: the raised picture means the points are out.
  bool up = p.PlatformSpikes && p.m_sprRenderer && p.m_sprRenderer->sprite == p.PlatformSpikes;
  float upAt = -1;
  if (auto it = spikesUpAt_.find(&p); it != spikesUpAt_.end()) upAt = it->second;
  if (auto it = spikesWereUp_.find(&p); it != spikesWereUp_.end()) {
    if (up && !it->second)
      upAt = now;
    else if (!up && it->second)
      upAt = std::max(upAt, now - 0.5f);
  }
  seen.spikesUp = up;
  seen.spikesUpAt = upAt;
  if (p.spikeZone) {
    Vector3 z = p.spikeZone->transform().position();
    Vector2 size{0.84f, 0.155f};
    if (auto* box = p.spikeZone->GetComponent<engine::BoxCollider2D>()) size = box->size;
    seen.spikes = {z.x - size.x / 2, z.y - size.y / 2, z.x + size.x / 2, z.y + size.y / 2};
  } else {
    seen.spikes = {seen.box.x0, seen.box.y1, seen.box.x1, seen.box.y1 + 0.16f};
  }
}

void AutoPlayer::MarkGuardedAndDeadEnds() {
  engine::Camera* cam = engine::Camera::main();
  float screenTop = cam ? cam->transform().position().y + cam->orthographicSize : hero_.y + 2.67f;
  for (SeenPlatform& p : platforms_) {
    Box above{p.box.x0, p.box.y1, p.box.x1, p.box.y1 + 0.6f};
    for (const SeenThing& e : enemies_)
      if (e.box.Overlaps(above)) p.guarded = true;
  }
  for (SeenPlatform& l : platforms_) {
    float rise = l.bounce * l.bounce / (2 * hero_.gravity);
    float top = l.box.y1;
    float best = -1;
    for (const SeenPlatform& q : platforms_) {
      float gain = q.box.y1 - top;
      if (&q == &l || q.guarded || gain < 0.05f || gain > rise - 0.12f) continue;
      best = std::max(best, gain);
    }
    if (best > 0)
      l.nextGain = best;
    else if (top + rise < screenTop - 0.2f)
      l.penalty += 1.f;  // nothing to go on to from there
  }
}

// ---- looking ahead -------------------------------------------------------------------

float AutoPlayer::AimX(const Plan& plan, float t) const {
  if (plan.platform < 0) return hero_.x;
  const SeenPlatform& p = platforms_[static_cast<size_t>(plan.platform)];
  // Aims at where the platform will be at time t, not where it is now.
  return std::clamp(p.box.cx() + p.vx * t + plan.offset, -kAimLimit, kAimLimit);
}

float AutoPlayer::CommandedSpeed(const Plan& plan, float t, float x) const {
  // A waiting plan goes straight up until his upward speed is used up, then starts to steer. Steer
  // calls this with t = 0, so the real flight follows the same rule as the simulated one.
  if (plan.waitApex && hero_.vy - hero_.gravity * t > 0) return 0;
  if (plan.platform < 0) return 0;
  return SteerSpeed(WrapDx(AimX(plan, t) - x), maxSpeed_);
}

AutoPlayer::Outcome AutoPlayer::Simulate(const Plan& plan) const {
  Outcome out;
  float x = hero_.x, y = hero_.y, vy = hero_.vy;
  auto heroBox = [&] {
    float cy = y + hero_.offsetY;
    return Box{x - hero_.halfW, cy - hero_.halfH, x + hero_.halfW, cy + hero_.halfH};
  };
  // A platform he is already inside cannot catch him until he is out of it.
  std::vector<char> inside(platforms_.size());
  Box start = heroBox();
  for (size_t j = 0; j < platforms_.size(); ++j) inside[j] = start.Overlaps(platforms_[j].box);
  std::vector<char> taken(pickups_.size());
  float keyTilt = engine::Input::acceleration().x;  // key mode: the keys lag behind the hand
  for (float t = kStep; t <= kHorizon; t += kStep) {
    float cmd = CommandedSpeed(plan, t, x);
    if (useKeys_) {
      float gain = std::max(1.f, speedGain_);
      float want = std::clamp(cmd / gain, -engine::Input::kKeyFullTilt, engine::Input::kKeyFullTilt);
      keyTilt = engine::Input::KeyTiltStep(keyTilt, want, kStep);
      cmd = keyTilt * gain;
    }
    float vx = std::fabs(cmd) > 0.3f ? cmd : 0.f;
    vy -= hero_.gravity * kStep;
    x += vx * kStep;
    y += vy * kStep;
    if (x > kBorder)
      x = -kBorder;
    else if (x < -kBorder)
      x = kBorder;
    Box hb = heroBox();
    out.time = t;
    out.y = y;
    for (size_t j = 0; j < platforms_.size(); ++j) {
      const SeenPlatform& p = platforms_[j];
      float shift = p.vx * t;
      if (p.spiked && !hero_.bubble && vy < 0 && y > (p.box.y0 + p.box.y1) / 2 &&
          hb.Overlaps(p.spikes.Moved(shift, 0)) && SpikesMayBeUp(p.spikesUpAt, now_ + t)) {
        out.dies = true;
        return out;
      }
      bool overlap = hb.Overlaps(p.box.Moved(shift, 0));
      bool holds = p.solidFrom < 0 || t < p.solidFrom;
      if (overlap && !inside[j] && vy <= 0 && holds) {
        if (p.bounce <= 0) {
          vy = 0;  // it snaps under him and he drops on
        } else {
          out.landedOn = static_cast<int>(j);
          return out;
        }
      }
      inside[j] = overlap;
    }
    for (const SeenThing& e : enemies_) {
      if (hero_.immune && !e.lethalAlways) continue;
      if (stall_ >= 2 && !e.fromAboveOnly) continue;  // desperate: only bare spikes still count
      if (e.fromAboveOnly && (vy >= 0 || y <= e.baseY + e.vy * t)) continue;
      if (hb.Overlaps(e.box.Moved(e.vx * t, e.vy * t))) {
        out.dies = true;
        return out;
      }
    }
    for (size_t k = 0; k < pickups_.size(); ++k)
      if (!taken[k] && hb.Overlaps(pickups_[k].box)) {
        taken[k] = 1;
        out.pickups += pickups_[k].value;
      }
    if (y < hero_.killY) {
      out.dies = true;
      return out;
    }
  }
  return out;
}

float AutoPlayer::Value(const Plan&, const Outcome& o) const {
  if (o.dies) return -1000.f + o.time;
  if (o.landedOn < 0) return -500.f + o.y;
  const SeenPlatform& l = platforms_[static_cast<size_t>(o.landedOn)];
  // Daring: only height counts.
  if (stall_ > 0) return 2.f * l.box.y1 + o.pickups - 0.15f * o.time;
  float v = l.box.y1 + 0.5f * l.nextGain - l.penalty + o.pickups - 0.15f * o.time;
  if (l.guarded) v -= 3.f;
  return v;
}

void AutoPlayer::ChoosePlan() {
  float feetApex =
      hero_.y + hero_.offsetY - hero_.halfH + (hero_.vy > 0 ? hero_.vy * hero_.vy / (2 * hero_.gravity) : 0.f);
  Plan best{};
  float bestValue = Value(best, Simulate(best));
  float keptValue = -1e9f;
  const void* bestKey = nullptr;
  for (size_t j = 0; j < platforms_.size(); ++j) {
    const SeenPlatform& p = platforms_[j];
    if (p.box.y1 > feetApex + 0.05f) continue;  // out of reach this jump
    for (float offset : {0.f, -0.28f, 0.28f})
      for (bool wait : {false, true}) {
        if (wait && hero_.vy <= 0.5f) continue;
        Plan plan{static_cast<int>(j), offset, wait};
        float value = Value(plan, Simulate(plan));
        // Staying with the plan under way keeps the hand steady.
        if (p.key == planKey_ && offset == plan_.offset && wait == plan_.waitApex) keptValue = value;
        if (value > bestValue) {
          bestValue = value;
          best = plan;
          bestKey = p.key;
        }
      }
  }
  if (!Climbs(best)) ApproachOutOfReach(feetApex, best, bestValue, bestKey);
  if (keptValue > -100.f && keptValue + 0.2f >= bestValue) {
    for (size_t j = 0; j < platforms_.size(); ++j)
      if (platforms_[j].key == planKey_) best = {static_cast<int>(j), plan_.offset, plan_.waitApex};
    bestKey = planKey_;
    bestValue = keptValue;
  }
  plan_ = best;
  planKey_ = bestKey;
}

bool AutoPlayer::Climbs(const Plan& plan) const {
  Outcome o = Simulate(plan);
  return !o.dies && o.landedOn >= 0 && platforms_[static_cast<size_t>(o.landedOn)].box.y1 > lastLandTop_ + 0.05f;
}

void AutoPlayer::ApproachOutOfReach(float feetApex, Plan& best, float& bestValue, const void*& bestKey) const {
  // Nothing better than bouncing where he is (or lower): move, bounce by bounce, under
  // the nearest platform above that no jump from here reaches yet (a slow
  // hand gets nowhere by waiting for one to come into reach).
  int target = -1;
  for (size_t j = 0; j < platforms_.size(); ++j) {
    float top = platforms_[j].box.y1;
    if (top <= feetApex + 0.05f || platforms_[j].guarded) continue;
    if (target < 0 || top < platforms_[static_cast<size_t>(target)].box.y1) target = static_cast<int>(j);
  }
  if (target < 0) return;
  Plan plan{target, 0.f, false};
  Outcome o = Simulate(plan);
  if (o.dies || o.landedOn < 0) return;
  float value = Value(plan, o);
  best = plan;
  bestValue = value;
  bestKey = platforms_[static_cast<size_t>(target)].key;
}

// ---- acting ----------------------------------------------------------------------------

void AutoPlayer::Steer() {
  float speed = CommandedSpeed(plan_, 0, hero_.x);
  // Turns speed into tilt with the learned gain: 6 units/s at a gain of 12 is a tilt of 0.5. The
  // floor of 1 keeps a small gain from blowing up the division.
  float tilt = std::clamp(speed / std::max(1.f, speedGain_), -1.f, 1.f);
  if (useKeys_) {
    SteerWithKeys(tilt);
    return;
  }
  // ReadScreen compares his speed on the next frame with this tilt to refine speedGain_.
  lastTilt_ = tilt;
  engine::Input::SetScriptedAcceleration(tilt);
}

void AutoPlayer::SteerWithKeys(float wantedTilt) {
  // Hold the arrow towards the wanted tilt while the keys' tilt is short of
  // it, let go once past it (it falls back towards level), as a hand does.
  // Letting go drops a frame's worth of release at once, so the hand holds
  // on until half of that past the wanted tilt: the tilt then swings about it.
  float now = engine::Input::acceleration().x;
  lastTilt_ = now;
  const float lead = engine::Input::kKeyFullTilt / engine::Input::kKeyReleaseSeconds * kStep / 2;
  int key = 0;
  if (wantedTilt > 0.01f && now < wantedTilt + lead)
    key = 1;
  else if (wantedTilt < -0.01f && now > wantedTilt - lead)
    key = -1;
  if (key == keyHeld_) return;
  if (keyHeld_ != 0)
    engine::Input::InjectKey(keyHeld_ > 0 ? engine::KeyCode::RightArrow : engine::KeyCode::LeftArrow, false);
  if (key != 0) engine::Input::InjectKey(key > 0 ? engine::KeyCode::RightArrow : engine::KeyCode::LeftArrow, true);
  keyHeld_ = key;
}

void AutoPlayer::ShootEnemiesInPath() {
  engine::Camera* cam = engine::Camera::main();
  // One touch at a time, and at least 0.35 s from one tap to the next.
  if (!cam || fingerDown_ || now_ < lastTapAt_ + 0.35f) return;
  if (ProfsAndPrefs::currentDiamantitos < 0) return;  // the counter says there is nothing to throw
  const Shootable* target = nullptr;
  for (const Shootable& s : shootable_) {
    float dy = s.pos.y - hero_.y;
    if (!s.visible || dy < 0.3f || dy > 2.6f || std::fabs(WrapDx(s.pos.x - hero_.x)) > 1.f) continue;
    // Keeps the lowest enemy in range, the first he would meet on the way up.
    if (!target || s.pos.y < target->pos.y) target = &s;
  }
  if (!target) return;
  Vector3 sp = cam->WorldToScreenPoint(target->pos);
  // Keep off the top bar's buttons and counters.
  if (sp.y > 0.86f * static_cast<float>(cam->pixelHeight())) return;
  // Screen heights above 86 percent were refused, so on a 1000 pixel screen a target at 870 gets
  // no tap this frame.
  TapAt({sp.x, sp.y});
}

void AutoPlayer::TapAt(Vector2 screen) {
  lastTapPos_ = screen;
  engine::Input::InjectTouch(engine::TouchPhase::Began, lastTapPos_);
  // Tells the next BeginFrame to lift the finger at the stored position.
  fingerDown_ = true;
  lastTapAt_ = now_;
}

}  // namespace zupi
