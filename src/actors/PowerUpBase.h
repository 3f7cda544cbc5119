// Base of every pickup: touching one counts an item collected and runs its
// action on the hero. Pickups are created per placement (or at the hero by
// the HUD's buttons and by a continue) and destroyed when used or handed
// back; they are never pooled.
#pragma once

#include "level/PolledGameObject.h"

namespace engine {
class Rigidbody2D;
}

namespace zupi {

class SoundManager;

class PowerUpBase : public PolledGameObject {
  ZUPI_COMPONENT(PowerUpBase)
 public:
  bool giveInmunity = false;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  // Applies the pickup's effect to the hero object that touched it.
  virtual void DoAction(engine::GameObject* hero);

  engine::Ref<SoundManager> m_sm;

  // Pickups taken in this process (summaries).
  static inline int totalTaken = 0;

 protected:
  // The sound manager, also for pickups used before their first frame.
  SoundManager* Sound();
  // The hero's body when it can be pushed (a dead hero is kinematic).
  static engine::Rigidbody2D* DynamicBody(engine::GameObject* hero);
  // The slow upward drift of a pickup floating free.
  void Drift();
};

}  // namespace zupi
