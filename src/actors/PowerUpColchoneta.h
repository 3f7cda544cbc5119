// The trampoline: it stays where it lies and throws a falling hero up (with
// 1.5 s of immunity) at most every half second. Touching it pays 500.
#pragma once

#include "actors/PowerUpBase.h"

namespace zupi {

class PowerUpColchoneta : public PowerUpBase {
  ZUPI_COMPONENT(PowerUpColchoneta)
 public:
  float colchonetaForce = 7;

  static void Fields(engine::FieldList& f);
  void DoAction(engine::GameObject* hero) override;
  void OnTriggerStay2D(engine::Collider2D* other) override;
  // Lets the mat spring back (the end of its squash).
  void Debounce();

  float m_lastStay = 0;

 private:
  engine::Task DebounceSoon();
  void SetImpulse(bool on);
};

}  // namespace zupi
