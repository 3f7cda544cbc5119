// The bubble shield. Free, it drifts where it lies; taken, it sits on the
// hero for inmunityTime seconds (a second bubble adds its time to the one
// already worn), pausing its countdown and showing a wider picture while he
// rides the mosquito, blinking in its last 2 s. Enemies find it among the
// hero's children; it does not set his immunity flag.
#pragma once

#include "actors/PowerUpBase.h"

namespace engine {
class Animator;
}

namespace zupi {

class Hero;

class PowerUpBubbleImmunity : public PowerUpBase {
  ZUPI_COMPONENT(PowerUpBubbleImmunity)
 public:
  float inmunityTime = 5;
  int hitPower = 999;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> chilBubbleMosquito;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;
  void DoAction(engine::GameObject* hero) override;
  void AddInmunityTime(float t);

  float trigeredAtTime = 0;
  float endTime = 0;
  bool trigered = false;
  engine::Ref<Hero> m_ThePlayer;

 private:
  void SetAnimBool(const char* name, bool v);
  bool AnimBool(const char* name) const;
  void ShowMosquitoPicture(bool mosquito);
  void AttachTo(engine::GameObject* hero);
};

}  // namespace zupi
