/*
 * Keeps a list of reusable platforms and builds from it, segment by segment, the column the hero
 * climbs. Awake seeds the random numbers, fills the list and, if the scene has no platforms, puts
 * one under the hero. Update adds a segment when the hero's view nears the highest platform;
 * CreatePlatformsUp places each platform relative to lastPulledGO and may add enemies, pickups and
 * extra platforms. DisablePooleableObject takes platforms back. Taken entries move to the front of
 * the list and returned ones to the back. The order of random draws shapes the level, so an added
 * or removed draw changes what follows.
 */
#include "level/ObjectPoolManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <sstream>

#include "hero/Hero.h"
#include "level/PlatformLogic.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "profile/DailyRun.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using engine::GameObject;
using engine::Random;
using engine::Vector3;
using engine::Debug::Log;

namespace {

// Marks "no platform placed yet" in maxHeightPopullated. It is compared with ==, so the value must
// be stored unchanged; any ordinary height is greater.
constexpr float kLowestFloat = -3.4028235e38f;

// The highest gap the hero's bounce is sure to clear.
constexpr float kGapCap = 0.9f;

std::string Vec(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string UtcClock() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &utc);
  return buf;
}

float Now() { return engine::Time::time(); }

// The object's own sprite, or the one on a child (enemy and pickup templates
// draw on a "Sprite" child).
void SetSortingOrder(GameObject* o, int order) {
  if (!o) return;
  if (auto* r = o->GetComponentInChildren<engine::SpriteRenderer>(true)) r->sortingOrder = order;
}

}  // namespace

void ObjectPoolManager::Fields(engine::FieldList& f) {
  f("platformsObjects", &ObjectPoolManager::platformsObjects)("numClonesPlatforms",
                                                              &ObjectPoolManager::numClonesPlatforms)(
      "ProceduralLevel", &ObjectPoolManager::ProceduralLevel)("platformBreak", &ObjectPoolManager::platformBreak)(
      "spikesPlatform", &ObjectPoolManager::spikesPlatform)("onOffPlatform", &ObjectPoolManager::onOffPlatform)(
      "destroyAfterTimePlatform", &ObjectPoolManager::destroyAfterTimePlatform)(
      "enemiesObjets", &ObjectPoolManager::enemiesObjets)("powerUpsObjects", &ObjectPoolManager::powerUpsObjects)(
      "diamantito", &ObjectPoolManager::diamantito)("timeBetweenEnemyAperance",
                                                    &ObjectPoolManager::timeBetweenEnemyAperance);
}

const char* ObjectPoolManager::DifficultyLabel(segmentDificult d) {
  switch (d) {
    case segmentDificult::easy:
      return "Facil";
    case segmentDificult::medium:
      return "Medio";
    case segmentDificult::hard:
      return "Dificil";
    default:
      return "Muy Dificil";
  }
}

const char* ObjectPoolManager::DifficultyName(segmentDificult d) {
  switch (d) {
    case segmentDificult::easy:
      return "easy";
    case segmentDificult::medium:
      return "medium";
    case segmentDificult::hard:
      return "hard";
    default:
      return "kill";
  }
}

uint32_t ObjectPoolManager::ClockSeed() {
  // Local time in 100 ns ticks since year 1, divided by a random 1000..9999.
  using namespace std::chrono;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int64_t offset = local.tm_gmtoff;
  auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  // 62135596800 is the number of seconds from year 1 to 1970. The sum is in microseconds, and the
  // factor 10 turns it into 100 ns ticks, which still fit in 64 bits.
  int64_t ticks = (since + offset * 1000000LL + 62135596800LL * 1000000LL) * 10;
  int64_t divisor = Random::RangeInclusive(1000, 9999);
  // The quotient is larger than 32 bits, so the cast keeps its low 32 bits, the part that changes
  // fastest.
  return static_cast<uint32_t>(static_cast<uint64_t>(ticks / divisor));
}

// ---- set-up ----------------------------------------------------------------

void ObjectPoolManager::Awake() {
  Log("Q: Level generator Alive!!!");
  // The day's challenge climbs the same column on every device.
  Random::InitState(DailyRun::Active() ? DailyRun::Seed() : ClockSeed());
  SharedInstance = this;
  lastPulledGO = nullptr;

  engine::Camera* cam = engine::Camera::main();
  if (cam)
    stageDimensions =
        cam->ScreenToWorldPoint({static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()), 0});
  // The bounds are symmetric around x = 0 and leave a tenth of the half width free at each side: a
  // half width of 2 gives -1.8 to 1.8.
  safetyMinX = -0.9f * stageDimensions.x;
  safetyMaxX = 0.9f * stageDimensions.x;
  maxHeightPopullated = kLowestFloat;
  // The first enemy has to wait a full interval too.
  m_lastEnemyAperance = Now() + timeBetweenEnemyAperance;

  GameObject* hero = engine::FindWithTag("Player");
  if (!hero) Log("Q: Player not found in scene!!!!");
  playerRef = hero ? hero->GetComponent<Hero>() : nullptr;
  if (hero && !playerRef) Log("Q: Player does not have Acelerometer Input Script attached!!!");

  diferentEnemies = static_cast<int>(enemiesObjets.size());
  diferentPlatforms = static_cast<int>(platformsObjects.size());
  diferentPowerUps = static_cast<int>(powerUpsObjects.size());

  // Must come after the seeding, since it draws templates at random, and after the resets of
  // lastPulledGO and maxHeightPopullated, since platforms found in the scene set both.
  FillPool();

  if (maxHeightPopullated != kLowestFloat) {
    Log("Q: Level contains predesigned platforms, populating if needed only");
  } else {
    Log("Q: Creating level from scratch");
    GenerateUnderPlayerPlatform();
  }
  // Far below any hero position, so the first Update that may generate builds a segment at once.
  m_UpdateYSegmentValue = -1e8f;
  m_lastPlatformSpikesTime = 0;
  m_timeBetweenSpikes = 2.5f;
}

void ObjectPoolManager::OnDestroy() {
  // Cleared only if it still points here; another manager may already have put itself in its
  // place.
  if (SharedInstance == this) SharedInstance = nullptr;
}

// Platforms already in the scene enter the list first, then inactive clones. Each clone's template
// is drawn at random, so the mix varies: 3 templates with numClonesPlatforms 10 give 30 draws, not
// 10 of each. An empty template in the list uses up its draw without adding a clone.
void ObjectPoolManager::FillPool() {
  polledObjects.clear();
  LoadPolleableObjectsCreatedInEditor();
  if (platformsObjects.empty()) return;
  int n = numClonesPlatforms * static_cast<int>(platformsObjects.size());
  for (int i = 0; i < n; ++i) {
    PlatformLogic* tmpl =
        platformsObjects[static_cast<size_t>(Random::Range(0, static_cast<int>(platformsObjects.size())))];
    if (!tmpl) continue;
    GameObject* clone = engine::Instantiate(tmpl->gameObject());
    clone->SetActive(false);
    polledObjects.push_back(clone->GetComponent<PolledGameObject>());
  }
  poolSize = n;
}

// Adopts the active platforms of the scene and makes the highest one the point from which the
// generator climbs on. The test goes through IsPlatform, so a "PlatformTwoSides" is adopted in
// only one case out of ten.
void ObjectPoolManager::LoadPolleableObjectsCreatedInEditor() {
  for (PolledGameObject* p : engine::FindObjectsOfType<PolledGameObject>()) {
    if (!p->gameObject()->activeInHierarchy() || !IsPlatform(p)) continue;
    polledObjects.push_back(p);
    float y = p->transform().position().y;
    if (y > maxHeightPopullated) {
      maxHeightPopullated = y;
      lastPulledGO = p;
    }
  }
}

// ---- pool ----------------------------------------------------------------------

PolledGameObject* ObjectPoolManager::GetPoolledObject(const std::string* typeName) {
  for (size_t i = 0; i < polledObjects.size(); ++i) {
    PolledGameObject* p = polledObjects[i].get();
    if (!p || p->gameObject()->activeInHierarchy()) continue;
    if (typeName && *typeName != p->typeName()) continue;
    p->gameObject()->SetActive(true);
    // Taken entries gather at the front and returned ones at the back, so the free entry that has
    // waited longest is found first.
    Move(polledObjects, i, 0);
    if (typeName && *typeName == "PlatformLogic") platCrea += 1;
    return p;
  }
  platNull += 1;
  return nullptr;
}

PolledGameObject* ObjectPoolManager::GetPoolledObject(pooleableTypes poolType) {
  // Every entry is looked at once. A free two-sided platform passed over by
  // its one-in-ten draw goes to the back, like a returned one: left in place,
  // the passed-over ones would gather at the front of the free entries and
  // the next requests would meet all of them first, taking one nearly every
  // time instead of rarely.
  size_t looked = 0;
  // The second condition bounds the scan: entries sent to the back come round again, and without
  // the count a list of passed-over platforms would be walked for ever.
  for (size_t i = 0; i < polledObjects.size() && looked < polledObjects.size(); ++i, ++looked) {
    PolledGameObject* p = polledObjects[i].get();
    if (!p || p->gameObject()->activeInHierarchy()) continue;
    // The type is worked out anew on each request, with a fresh draw, so a two-sided platform
    // refused now can be accepted next time.
    if (GetPooleableType(p) != poolType) {
      if (poolType == pooleableTypes::platforms && std::string(p->typeName()) == "PlatformTwoSides") {
        Move(polledObjects, i, polledObjects.size());
        // The next entry has slid into this index, so it must be visited again. At index 0 the
        // unsigned value wraps around and the loop's increment brings it back to 0.
        --i;
      }
      continue;
    }
    p->gameObject()->SetActive(true);
    Move(polledObjects, i, 0);
    if (poolType == pooleableTypes::platforms) platCrea += 1;
    return p;
  }
  platNull += 1;
  return nullptr;
}

// A null typeName counts every idle entry. Entries whose object was destroyed are logged and left
// out.
int ObjectPoolManager::GetNumberInactivePolledObject(const std::string* typeName) {
  int n = 0;
  for (auto& ref : polledObjects) {
    PolledGameObject* p = ref.get();
    if (!p) {
      engine::Debug::LogError("Un objeto pooleable ha sido destruido.");
      continue;
    }
    if (p->gameObject()->activeSelf()) continue;
    if (!typeName || *typeName == p->typeName()) ++n;
  }
  return n;
}

// Takes an object out of play. Listed ones are detached from their segment, stripped of their
// riders, switched off and queued at the back; one that is not in the list, such as an extra
// platform from MakeExtraPlatform, is destroyed instead.
void ObjectPoolManager::DisablePooleableObject(PolledGameObject* elementToKill) {
  if (!elementToKill) return;
  for (size_t i = 0; i < polledObjects.size(); ++i) {
    if (polledObjects[i].get() != elementToKill) continue;
    if (elementToKill->gameObject()->parent()) elementToKill->gameObject()->SetParent(nullptr, true);
    DestroyRiders(elementToKill);
    if (IsPlatform(elementToKill)) platDest += 1;
    elementToKill->gameObject()->SetActive(false);
    Move(polledObjects, i, polledObjects.size());
    return;
  }
  Log("Hemos destruido un objeto por seguridad " + elementToKill->gameObject()->name);
  engine::Destroy(elementToKill->gameObject());
}

void ObjectPoolManager::DestroyRiders(PolledGameObject* platform) {
  // What stands on a platform (enemies, pickups, hazards) belongs to the
  // place it was made for: it must not come back with the platform higher up.
  for (PolledGameObject* rider : platform->gameObject()->GetComponentsInChildren<PolledGameObject>(true)) {
    // The search also returns the platform's own component, and destroying its object would take
    // the platform out of the pool.
    if (rider == platform || rider->gameObject() == platform->gameObject()) continue;
    if (rider->gameObject()->markedForDestroy()) continue;
    engine::Destroy(rider->gameObject());
  }
}

// Not a pure test: every name other than the first two costs one random draw,
// "DestructablePlatform" included, although its answer does not depend on it. An extra call
// therefore shifts all later draws and with them the generated level.
bool ObjectPoolManager::IsPlatform(const PolledGameObject* goPooll) {
  if (!goPooll) return false;
  std::string name = goPooll->typeName();
  if (name == "PlatformLogic" || name == "PlatformPingPong") return true;
  // This draw keeps pooled two-sided spiked platforms rare.
  int draw = Random::RangeInclusive(0, 9);
  if (draw == 9 && name == "PlatformTwoSides") return true;
  return name == "DestructablePlatform";
}

// Matches exact type names, so a new enemy type has to be added here or GetPooleableType files it
// under decoration.
bool ObjectPoolManager::IsEnemy(const PolledGameObject* goPooll) const {
  if (!goPooll) return false;
  std::string name = goPooll->typeName();
  return name == "BaseEnemy" || name == "EnemyVentilator" || name == "EnemyPatrol";
}

bool ObjectPoolManager::isItem(const PolledGameObject* goPooll) const {
  if (!goPooll) return false;
  std::string name = goPooll->typeName();
  return name == "PowerUpBubbleImmunity" || name == "PowerUpJudias" || name == "PowerUpChocolate" ||
         name == "PowerUpMosquito";
}

ObjectPoolManager::pooleableTypes ObjectPoolManager::GetPooleableType(const PolledGameObject* goPooll) {
  if (IsPlatform(goPooll)) return pooleableTypes::platforms;
  if (IsEnemy(goPooll)) return pooleableTypes::enemies;
  if (isItem(goPooll)) return pooleableTypes::items;
  return pooleableTypes::decoration;
}

// ---- generator -------------------------------------------------------------------

void ObjectPoolManager::PopullateLevel() {
  if (maxHeightPopullated == kLowestFloat) GenerateUnderPlayerPlatform();
}

// Puts a plain platform 0.3 to 0.5 below the hero and sometimes extends it to a row across the
// whole view. It becomes lastPulledGO, without which CreatePlatformsUp returns an empty segment.
void ObjectPoolManager::GenerateUnderPlayerPlatform() {
  engine::World* w = gameObject()->world();
  GameObject* group = w->CreateObject("Sector0_UnderPlayerPlatform");
  group->tag = "platformGroup";
  GameObject* hero = engine::FindWithTag("Player");
  if (!hero) return;
  Vector3 h = hero->transform().position();
  float r = Random::Range(0.3f, 0.5f);
  maxHeightPopullated = h.y - r;

  static const std::string kPlain = "PlatformLogic";
  PolledGameObject* first = GetPoolledObject(kPlain);
  if (!first) return;
  first->Reposition({h.x, h.y - r, h.z});
  lastPulledGO = first;
  first->gameObject()->SetParent(group, true);

  // A row is tried only with at least 13 plain platforms idle, so that it does not drain the pool,
  // and even then one time in five it is left out.
  if (GetNumberInactivePolledObject(&kPlain) < 13 || Random::RangeInclusive(0, 4) == 0) return;
  numBatchesPollingPlatforms += 1;
  // 0 keeps the single platform, 1 lays a level row and 2 a zigzag.
  int a = Random::RangeInclusive(0, 2);
  if (a == 0) return;

  float width = first->GetBoundsInWorldCoords().size().x;
  // Enough platforms to span the view, rounded up: a half width of 1.8 and platforms 0.5 wide give
  // 7.2, so 8.
  int n = width > 0 ? static_cast<int>(std::ceil(2.f * stageDimensions.x / width)) : 1;
  for (int i = 0; i < n; ++i) {
    // The platform under the hero becomes the left end of the row; the others join on to its
    // right.
    if (i == 0) {
      first->AlignXTo(-stageDimensions.x, Vector3{}, PolledGameObject::xAlignement::left);
      continue;
    }
    PolledGameObject* next = GetPoolledObject(kPlain);
    if (!next) return;
    next->Reposition(lastPulledGO->transform().position());
    float hgt = next->GetBoundsInWorldCoords().size().y;
    // In the zigzag odd platforms go up by one height and even ones down by one, each relative to
    // its neighbour, so the row alternates between two levels.
    float shift = a == 1 ? 0.f : (i % 2 == 1 ? hgt : -hgt);
    next->AlignXTo(lastPulledGO->gameObject(), PolledGameObject::xAlignement::right, {0, shift, 0},
                   PolledGameObject::xAlignement::left);
    lastPulledGO = next;
    maxHeightPopullated = next->transform().position().y;
    next->gameObject()->SetParent(group, true);
  }
}

void ObjectPoolManager::Update() {
  if (!ProceduralLevel || !playerRef) return;
  float heroY = playerRef->transform().position().y;
  // Builds when the hero's height plus half the view passes the mark. With a half view of 3.2 and
  // the top platform at 12, the mark is 11.9 and the next segment comes once he is above 8.7.
  if (heroY + stageDimensions.y <= m_UpdateYSegmentValue) return;
  float startY = lastPulledGO ? lastPulledGO->transform().position().y : 0.f;
  Log("Creando un nuevo segmento a las " + UtcClock() + " Start: " + Num(startY));
  lastHeightPopullated = maxHeightPopullated;
  // The difficulty is drawn evenly from three values for each segment and does not depend on the
  // height reached.
  auto dificult = static_cast<segmentDificult>(Random::RangeInclusive(0, 2));
  GameObject* secGO = CreatePlatformsUp(stageDimensions.y, dificult);
  float endY = lastPulledGO ? lastPulledGO->transform().position().y : 0.f;
  Log("Finalizado nuevo " + secGO->name + " a las " + UtcClock() + " End: " + Num(endY));
  // If the segment got no platform the mark stays, and the next frame tries again.
  if (GameObject* top = GetHigerGameObjectChild(secGO)) m_UpdateYSegmentValue = top->transform().position().y - 0.1f;
}

// Looks only at direct children of the segment. Riders hang below their platform and so do not
// raise the mark.
GameObject* ObjectPoolManager::GetHigerGameObjectChild(GameObject* secGO) const {
  GameObject* best = nullptr;
  if (!secGO) return nullptr;
  for (GameObject* c : secGO->children()) {
    if (!c->GetComponent<PolledGameObject>()) continue;
    if (!best || c->transform().position().y > best->transform().position().y) best = c;
  }
  return best;
}

// Stacks platforms upwards from lastPulledGO until the drawn gaps add up to at least `units`, so a
// successful run places one or more. The returned group is valid even when nothing could be
// placed.
GameObject* ObjectPoolManager::CreatePlatformsUp(float units, segmentDificult dificult) {
  int d = static_cast<int>(dificult);
  difAct = difNext;
  difNext = DifficultyLabel(dificult);
  std::string groupName = "Segmento" + std::to_string(numBatchesPollingPlatforms) + "_" + DifficultyName(dificult);
  GameObject* group = gameObject()->world()->CreateObject(groupName);
  group->tag = "platformGroup";
  numBatchesPollingPlatforms += 1;

  // For d 0, 1 and 2 this gives 0.7, 0.85 and 1.0; the last is cut to 0.9. The lower limits below
  // are 0.4, 0.54 and 0.68.
  float maxGap = 0.7f + 0.15f * d;
  if (maxGap > kGapCap) {
    Log("Q: Error en la altura máxima entre plataformas: " + Num(maxGap) + " (" + DifficultyName(dificult) + ")");
    maxGap = kGapCap;
  }
  float minGap = 0.4f + 0.14f * d;
  // The sideways direction, -1, 0 or 1, is kept from one platform to the next, so the path drifts
  // one way instead of jumping about.
  int side = 0;
  float climbed = 0;
  int count = 0;
  if (units <= 0 || !lastPulledGO) {
    Log(groupName + " contains at creation " + std::to_string(count) + " platforms");
    return group;
  }
  do {
    int g = Random::RangeInclusive(0, 4);
    float gap = g < 4 ? Random::Range(minGap, maxGap) : Random::Range(minGap, maxGap / 2.f);

    float px = lastPulledGO->transform().position().x;
    enum { LEFT, RIGHT, CENTRE } where;
    auto applySide = [&] { return side < 0 ? LEFT : side > 0 ? RIGHT : CENTRE; };
    if (px > -1.3f && px < 1.3f) {
      // True for d 1 and 2 only. There, near the middle, two draws in five turn left, two turn
      // right and one keeps the direction; at d 0 the direction stays as it was.
      if (minGap > 0.5f) {
        int m = Random::RangeInclusive(-2, 2);
        if (m < 0)
          side = -1;
        else if (m > 0)
          side = 1;
      }
      where = applySide();
    } else if (px <= safetyMinX) {
      where = RIGHT;
    } else if (px >= safetyMaxX) {
      where = LEFT;
    } else {
      where = applySide();
    }
    float x;
    if (where == LEFT) {
      // Shrinks the reach by a random share first, which makes long jumps to the edge rarer. With
      // safetyMinX -1.6, r 0.5 and px 0.2, x falls between -0.8 and 0.2.
      float r = Random::Range(0.f, 0.95f);
      x = Random::Range(r * safetyMinX, px);
      side = -1;
    } else if (where == RIGHT) {
      float r = Random::Range(0.f, 0.95f);
      x = Random::Range(px, r * safetyMaxX);
      side = 1;
    } else {
      x = 0.9f * Random::Range(safetyMinX, safetyMaxX);
      side = 0;
    }
    float y = lastPulledGO->transform().position().y + gap;
    Vector3 at{x, y, 0};

    PolledGameObject* platform = GetPoolledObject(pooleableTypes::platforms);
    // While the batch count is at most 2, a two-sided platform is given back and another
    // requested, up to five times. If the fifth replacement is two-sided too, it is used.
    for (int tries = 0; platform && numBatchesPollingPlatforms <= 2 && tries < 5 &&
                        std::string(platform->typeName()) == "PlatformTwoSides";
         ++tries) {
      DisablePooleableObject(platform);
      platform = GetPoolledObject(pooleableTypes::platforms);
    }
    // An exhausted pool ends the segment early, with the platforms placed so far still in its
    // group.
    if (!platform) {
      Log("Q: El pooler no va");
      engine::Debug::LogError("Null as platform!!!");
      return group;
    }
    Log("Q: " + groupName + " creating platform at Y value: " + Num(y) + " (" + Vec(at) + ") " +
        platform->gameObject()->name);
    platform->Reposition(at);
    RepositionPlatformIfOverlap(platform, at, groupName);
    // Has to follow the overlap check, which measures the reach from the platform below through
    // lastPulledGO.
    lastPulledGO = platform;
    platform->gameObject()->SetParent(group, true);

    // Enemies, pickups and extra platforms are held back until the hero is above 3.8.
    if (playerRef && playerRef->transform().position().y > 3.8f) PlaceExtras(platform, d, x);
    PlaceDiamantito(platform);

    // Adds the gap as drawn, even if the overlap check moved the platform; the next one starts
    // from the real position.
    climbed += gap;
    count += 1;
  } while (climbed < units);
  Log(groupName + " contains at creation " + std::to_string(count) + " platforms");
  return group;
}

// Steps 0.03 to 0.15 towards the centre: a platform at -1 gives -0.97 to -0.85. One at 1.5 would
// still be beyond 1.3, so a fresh place between -1 and 1 is drawn.
float ObjectPoolManager::ExtraPlatformX(float platformX) const {
  float s = platformX < 0 ? 1.f : -1.f;
  float x = platformX + s * 0.6f * Random::Range(0.05f, 0.25f);
  if (x < -1.3f || x > 1.3f) x = Random::Range(-1.f, 1.f);
  return x;
}

// The copy is neither added to the pool nor made a child of the segment, so it does not count
// towards the segment's height.
GameObject* ObjectPoolManager::MakeExtraPlatform(PlatformLogic* tmpl, Vector3 at) {
  GameObject* o = engine::Instantiate(tmpl->gameObject(), at, 0);
  SetSortingOrder(o, 6);
  return o;
}

// One draw from 0 to 99 decides everything, so the kinds are tied to fixed bands of v. An enemy, a
// pickup and a breakable platform exclude each other; the platforms after them are tested
// separately and can come on top.
void ObjectPoolManager::PlaceExtras(PolledGameObject* platform, int d, float /*sideX*/) {
  int v = Random::RangeInclusive(0, 99);
  // Adds one point per 150 units of this object's height, up to 20 at 3000, so the lower limit for
  // enemies is passed more often higher up.
  float boost = std::clamp(transform().position().y / 150.f, 0.f, 20.f);
  bool enemyAllowed = !enemiesObjets.empty() && boost + v > ProfsAndPrefs::min_EnemiesProb &&
                      v < 4 * d + ProfsAndPrefs::max_EnemiesProb;
  bool powerUpAllowed = !powerUpsObjects.empty() && (v == 21 || v == 22);
  // For d 0 the band is 31 to 39 and for d 2 it is 31 to 51. The spikes take 46 to 49, or to 51 at
  // d 2, so only at d 2 can one platform get both.
  bool stickAllowed = v >= 31 && v < 40 + 6 * d;
  bool spikesAllowed = v >= 46 && v < 50 + d;
  Vector3 pp = platform->transform().position();
  float now = Now();

  // When the enemy's waiting time is not over, the later branches still get their chance.
  if (enemyAllowed && now > m_lastEnemyAperance) {
    m_lastEnemyAperance = now + timeBetweenEnemyAperance;
    PolledGameObject* tmpl =
        enemiesObjets[static_cast<size_t>(Random::Range(0, static_cast<int>(enemiesObjets.size())))];
    if (tmpl) {
      // Made a child of the platform, so DestroyRiders removes it when the platform goes back to
      // the pool.
      GameObject* e = engine::Instantiate(tmpl->gameObject(), platform->gameObject());
      enemiCrea += 1;
      SetSortingOrder(e, 6);
      e->transform().SetPosition(pp + Vector3{0, 0.025f, 0});
    }
  } else if (powerUpAllowed) {
    PolledGameObject* tmpl =
        powerUpsObjects[static_cast<size_t>(Random::Range(0, static_cast<int>(powerUpsObjects.size())))];
    if (tmpl) {
      GameObject* p = engine::Instantiate(tmpl->gameObject(), platform->gameObject());
      itemCrea += 1;
      SetSortingOrder(p, 5);
      p->transform().SetPosition(pp + Vector3{0.01f, 0.025f, 0});
    }
  } else if (stickAllowed && platformBreak) {
    Vector3 at{ExtraPlatformX(pp.x), pp.y + Random::Range(0.5f, 1.5f), pp.z};
    MakeExtraPlatform(platformBreak.get(), at);
    Log("Plataforma de palo! --> " + Vec(pp));
  }

  if (spikesAllowed && spikesPlatform && now > m_lastPlatformSpikesTime + m_timeBetweenSpikes) {
    float x = ExtraPlatformX(pp.x);
    Vector3 at{x, pp.y + Random::Range(0.9f, 1.7f), pp.z};
    MakeExtraPlatform(spikesPlatform.get(), at);
    m_lastPlatformSpikesTime = now;
    Log("Plataforma que pincha! --> " + Vec(at));
  }
  float heroY = playerRef ? playerRef->transform().position().y : 0.f;
  // The last draw succeeds in 2 of 11 cases and is spent only when the other conditions hold. This
  // band of v and the one below cannot both match.
  if (v > 50 + 2 * d && heroY > 100 && onOffPlatform && Random::RangeInclusive(1, 11) >= 10) {
    float x = ExtraPlatformX(pp.x);
    Vector3 at{x, pp.y + Random::Range(0.9f, 1.7f), pp.z};
    MakeExtraPlatform(onOffPlatform.get(), at);
    Log("Plataforma On-Off que se desactiva! --> " + Vec(at));
  }
  if (v < 50 - 4 * d && heroY > 150 && destroyAfterTimePlatform && Random::RangeInclusive(1, 10) == 10) {
    float x = ExtraPlatformX(pp.x);
    Vector3 at{x, pp.y + Random::Range(0.9f, 1.7f), pp.z};
    MakeExtraPlatform(destroyAfterTimePlatform.get(), at);
    Log("Plataforma On-Off que se desactiva! --> " + Vec(at));
  }
}

void ObjectPoolManager::PlaceDiamantito(PolledGameObject* platform) {
  // 399 of 1000 draws pass, and only after the waiting time set by the previous success.
  if (Random::RangeInclusive(0, 999) < 601 || Now() <= lastDiamantitoForzado) return;
  // The next time is fixed even when no template is set. The - 1 makes the upper limit exclusive,
  // because the draw includes both ends.
  lastDiamantitoForzado =
      Now() + static_cast<float>(Random::RangeInclusive(ProfsAndPrefs::min_DiamantitosTimeBetween,
                                                        ProfsAndPrefs::max_DiamantitosTimeBetween - 1));
  if (!diamantito) return;
  GameObject* d = engine::Instantiate(diamantito->gameObject(), platform->gameObject());
  // Half of them stay where the template puts them on the platform; the rest are shifted at
  // random.
  if (Random::RangeInclusive(0, 999) <= 499) return;
  float dy = Random::Range(-0.5f, 0.9f);
  float dx = Random::Range(-0.3f, 0.3f);
  d->transform().Translate({dx, dy, 0});
}

bool ObjectPoolManager::AreaHasCollider(Vector3 at, const PolledGameObject* self) const {
  // A horizontal segment 1.2 units long at the platform's height. The
  // platform's own colliders do not count as an overlap.
  for (engine::Collider2D* c : engine::Physics2D::OverlapBoxAll({at.x, at.y}, {1.2f, 0.001f})) {
    bool own = false;
    // Walks up the parents, so colliders on the platform's children count as its own as well.
    for (GameObject* o = c->gameObject(); o; o = o->parent())
      if (o == self->gameObject()) own = true;
    if (!own) return true;
  }
  return false;
}

void ObjectPoolManager::RepositionPlatformIfOverlap(PolledGameObject* tempPlatform, Vector3 diffPos,
                                                    const std::string& sectorName) {
  if (!AreaHasCollider(tempPlatform->transform().position(), tempPlatform)) return;
  Log("Se solapan plataformas!");
  Log("Resortear posición plataforma");
  // A moved platform stays inside the playfield and within reach of the one
  // below it (still `lastPulledGO` here): the gap cap holds after the move.
  float below =
      lastPulledGO && lastPulledGO.get() != tempPlatform ? lastPulledGO->transform().position().y : diffPos.y - kGapCap;
  // The most it may rise: with the platform below at 5 and this one at 5.85, 0.05 is left, so a
  // drawn rise of 0.25 becomes 0.05. Downward moves are not limited.
  float maxDy = below + kGapCap - diffPos.y;
  // Each try starts from the wanted position, so moves do not add up. If all four overlap, the
  // platform stays where the last one put it.
  for (int i = 0; i < 4; ++i) {
    float dx = Random::Range(0.35f, 0.6f);
    if (Random::Range(0.f, 1.f) < 0.5f) dx = -dx;
    float dy = Random::Range(0.2f, 0.3f);
    if (Random::Range(0.f, 1.f) < 0.5f) dy = -dy;
    Vector3 p{std::clamp(diffPos.x + dx, safetyMinX, safetyMaxX), diffPos.y + std::min(dy, maxDy), diffPos.z};
    tempPlatform->Reposition(p);
    if (!AreaHasCollider(p, tempPlatform)) {
      Log("Platform Overlap Avoided from " + Vec(diffPos) + " to " + Vec(p) + " on sector " + sectorName);
      return;
    }
  }
}

ZUPI_REGISTER(ObjectPoolManager)

}  // namespace zupi
