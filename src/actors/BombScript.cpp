#include "actors/BombScript.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/anim/Animation.h"
#include "platform/physics/Collider2D.h"

namespace zupi {

void BombScript::Fields(engine::FieldList& f) { f("prevBomb", &BombScript::prevBomb); }

void BombScript::Start() {
  m_anim = GetComponent<engine::Animation>();
  if (prevBomb) {
    if (m_anim) m_anim->Stop();
  } else {
    AnimateBomb();
  }
}

void BombScript::AnimateBomb() {
  if (!m_anim) m_anim = GetComponent<engine::Animation>();
  bool started = m_anim && m_anim->Play("bombAnimToDelete");
  engine::Debug::Log(std::string("Reproduce anim ") + (started ? "True" : "False"));
}

bool BombScript::IsLit() const { return m_anim && m_anim->isPlaying(); }

void BombScript::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  if (!o) return;
  engine::Debug::Log("Colisiona con objeto " + o->name);
  if (!o->CompareTag("Player")) return;
  if (IsLit()) {
    if (prevBomb) prevBomb->AnimateBomb();
    // The chain burns on from the lit end: the bomb that follows this one
    // lights up too. Lighting only the predecessor would stop the chain at
    // once, since the first lit bomb has none.
    for (BombScript* next : engine::FindObjectsOfType<BombScript>())
      if (next->prevBomb.get() == this) next->AnimateBomb();
  }
  engine::Destroy(gameObject());
}

ZUPI_REGISTER(BombScript)

}  // namespace zupi
