// The level generator of the endless run and its platform pool, one on the
// main camera of a run scene (also reachable as SharedInstance).
//
// The pool is one ordered list: an object taken moves to the front, one
// handed back to the back. Objects that were never pooled (enemies,
// pickups, extra platforms) are destroyed when handed back, and so is what
// stands on a platform handed back (it never rides it up again). The generator
// lays a floor under the hero at wake and builds a new segment of platforms
// whenever the hero comes within a screen height of the top.
#pragma once

#include <string>
#include <vector>

#include "level/PolledGameObject.h"

namespace zupi {

class PlatformLogic;
class PlatformBreak;
class PlatformTwoSides;
class OnOffPlatform;
class DestructablePlatformAfterTime;
class BaseEnemy;
class PowerUpBase;
class Hero;

class ObjectPoolManager : public engine::Component {
  ZUPI_COMPONENT(ObjectPoolManager)
 public:
  enum class pooleableTypes { platforms = 0, enemies = 1, items = 2, decoration = 3 };
  enum class segmentDificult { easy = 0, medium = 1, hard = 2, kill = 3 };

  static inline ObjectPoolManager* SharedInstance = nullptr;

  // ---- pool ----
  std::vector<engine::Ref<PolledGameObject>> polledObjects;
  std::vector<engine::Ref<PlatformLogic>> platformsObjects;
  int numClonesPlatforms = 10;
  int poolSize = 0;
  int platCrea = 0;
  int platNull = 0;
  int platDest = 0;

  // ---- generator ----
  bool ProceduralLevel = true;
  engine::Ref<PlatformLogic> platformBreak;
  engine::Ref<PlatformLogic> spikesPlatform;
  engine::Ref<PlatformLogic> onOffPlatform;
  engine::Ref<PlatformLogic> destroyAfterTimePlatform;
  std::vector<engine::Ref<PolledGameObject>> enemiesObjets;
  std::vector<engine::Ref<PolledGameObject>> powerUpsObjects;
  engine::Ref<PolledGameObject> diamantito;
  float timeBetweenEnemyAperance = 3;
  float m_lastEnemyAperance = 0;
  float lastDiamantitoForzado = 0;
  engine::Ref<Hero> playerRef;
  int diferentPlatforms = 0, diferentEnemies = 0, diferentPowerUps = 0;
  float maxHeightPopullated = -3.4028235e38f;
  float lastHeightPopullated = 0;
  engine::Ref<PolledGameObject> lastPulledGO;
  engine::Vector3 stageDimensions{};
  float safetyMinX = -1.3f, safetyMaxX = 1.3f;
  float m_lastPlatformSpikesTime = 0;
  float m_timeBetweenSpikes = 2.5f;
  int enemiCrea = 0, itemCrea = 0;
  std::string difAct, difNext;
  int numBatchesPollingPlatforms = 0;
  float m_UpdateYSegmentValue = -1e8f;

  static void Fields(engine::FieldList& f);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // ---- pool operations ----
  PolledGameObject* GetPoolledObject(const std::string* typeName);
  PolledGameObject* GetPoolledObject(const std::string& typeName) { return GetPoolledObject(&typeName); }
  PolledGameObject* GetPoolledObject(pooleableTypes poolType);
  int GetNumberInactivePolledObject(const std::string* typeName);
  void DisablePooleableObject(PolledGameObject* elementToKill);
  bool IsPlatform(const PolledGameObject* goPooll);
  bool IsEnemy(const PolledGameObject* goPooll) const;
  bool isItem(const PolledGameObject* goPooll) const;
  pooleableTypes GetPooleableType(const PolledGameObject* goPooll);
  void LoadPolleableObjectsCreatedInEditor();
  template <class T>
  static void Move(std::vector<T>& myList, size_t oldPos, size_t newPos) {
    if (oldPos >= myList.size()) return;
    T item = myList[oldPos];
    myList.erase(myList.begin() + static_cast<long>(oldPos));
    if (newPos > myList.size()) newPos = myList.size();
    myList.insert(myList.begin() + static_cast<long>(newPos), item);
  }

  // ---- generator operations ----
  void PopullateLevel();
  void GenerateUnderPlayerPlatform();
  engine::GameObject* CreatePlatformsUp(float units, segmentDificult dificult);
  void RepositionPlatformIfOverlap(PolledGameObject* tempPlatform, engine::Vector3 diffPos,
                                   const std::string& sectorName);
  engine::GameObject* GetHigerGameObjectChild(engine::GameObject* secGO) const;

  static const char* DifficultyLabel(segmentDificult d);
  static const char* DifficultyName(segmentDificult d);
  // The clock-derived seed of a run (the --seed option replaces it).
  static uint32_t ClockSeed();

 private:
  void FillPool();
  void PlaceExtras(PolledGameObject* platform, int dificult, float sideX);
  void PlaceDiamantito(PolledGameObject* platform);
  float ExtraPlatformX(float platformX) const;
  engine::GameObject* MakeExtraPlatform(PlatformLogic* tmpl, engine::Vector3 at);
  bool AreaHasCollider(engine::Vector3 at, const PolledGameObject* self) const;
  void DestroyRiders(PolledGameObject* platform);
};

}  // namespace zupi
