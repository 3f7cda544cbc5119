/*
 * Matches the skin selected in the profile to one record of hats, then each frame copies the
 * picture for the hero's clip and follows his position. The match is made at Start and again
 * whenever BackendInventory reports a skin, so Update relies on m_putHat and m_hatNumber agreeing.
 * HideHat ends this for good by blocking later matches.
 */
#include "run/HatDisplacement.h"

#include "online/BackendInventory.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/SpriteRenderer.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"

namespace engine {
// A missing picture key leaves that sprite as it was, null in a fresh record.
void FieldTraits<zupi::HatSprites>::Read(zupi::HatSprites& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("hat record expected");
  v.hatName = j.value("hatName", std::string());
  auto sprite = [&](const char* key, Sprite*& out) {
    if (j.contains(key)) FieldTraits<Sprite*>::Read(out, j[key], ctx);
  };
  sprite("walk", v.walk);
  sprite("idle", v.idle);
  sprite("fire", v.fire);
  sprite("fireLeft", v.fireLeft);
  sprite("fart", v.fart);
}
Json FieldTraits<zupi::HatSprites>::Write(const zupi::HatSprites& v) {
  auto name = [](Sprite* s) { return s ? Json(s->name()) : Json(nullptr); };
  return {{"hatName", v.hatName}, {"walk", name(v.walk)},         {"idle", name(v.idle)},
          {"fire", name(v.fire)}, {"fireLeft", name(v.fireLeft)}, {"fart", name(v.fart)}};
}
}  // namespace engine

namespace zupi {

void HatDisplacement::Fields(engine::FieldList& f) {
  f("Zupi", &HatDisplacement::Zupi)("hats", &HatDisplacement::hats);
}

// The renderer has to be fetched before WearChosenSkin, which switches it on or off.
void HatDisplacement::Start() {
  m_basePosition = transform().localPosition();
  m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
  m_playerScript = Zupi ? Zupi->GetComponent<AcelerometerInput>() : nullptr;
  WearChosenSkin();
}

// Removing first keeps a repeated enable from subscribing twice.
void HatDisplacement::OnEnable() {
  BackendInventory::OnEventSkinReceived.Remove(this, &HatDisplacement::WearChosenSkin);
  BackendInventory::OnEventSkinReceived.Add(this, &HatDisplacement::WearChosenSkin);
}

void HatDisplacement::OnDisable() {
  BackendInventory::OnEventSkinReceived.Remove(this, &HatDisplacement::WearChosenSkin);
}

// Starts from a hidden hat, so no skin, a lost hat or a skin without a record all end with nothing
// drawn. The first record with a matching name wins.
void HatDisplacement::WearChosenSkin() {
  if (m_spriteRenderer) m_spriteRenderer->SetEnabled(false);
  m_putHat = false;
  if (!ProfsAndPrefs::skinSelected || m_knockedOff) return;
  m_hatNumber = -1;
  for (size_t i = 0; i < hats.size(); ++i)
    if (hats[i].hatName == ProfsAndPrefs::skinSelected->ItemClass) {
      if (m_spriteRenderer) m_spriteRenderer->SetEnabled(true);
      m_putHat = true;
      m_hatNumber = static_cast<int>(i);
      engine::Debug::Log("Encontrado");
      break;
    }
  engine::Debug::Log("Usamos el skin/gorro " + std::to_string(m_hatNumber));
}

// A clip not named below keeps the last picture but returns to the base offset, unmirrored.
void HatDisplacement::Update() {
  if (!m_putHat || !m_playerScript || m_hatNumber < 0) return;
  const HatSprites& hat = hats[static_cast<size_t>(m_hatNumber)];
  bool mirrored = false;
  m_framePosition = m_basePosition;
  const std::string& clip = m_playerScript->animationAndFrame.animName;
  if (clip == "vizirVivurAnda") {
    m_frameSprite = hat.walk;
  } else if (clip == "VizirVivurAndaRight") {
    m_frameSprite = hat.walk;
    // The walk picture serves both directions, flipped for the right.
    mirrored = true;
  } else if (clip == "vizirVivurDisparaLeft") {
    m_frameSprite = hat.fireLeft;
  } else if (clip == "vizirPerrodisparaRight" || clip == "vizirVivurDisparaUp") {
    m_frameSprite = hat.fire;
  } else if (clip == "vizirVivurIdle") {
    m_frameSprite = hat.idle;
  } else if (clip == "vizirVivurFart") {
    m_frameSprite = hat.fart;
    // This picture sits exactly on the hero's position, without the base offset.
    m_framePosition = {0, 0, 0};
  }
  if (m_spriteRenderer) {
    m_spriteRenderer->sprite = m_frameSprite;
    m_spriteRenderer->flipX = mirrored;
  }
  transform().SetPosition(Zupi->transform().position() + m_framePosition);
}

// m_putHat stays set, so Update goes on moving the hat unseen; m_knockedOff is what stops
// WearChosenSkin from showing it again.
void HatDisplacement::HideHat() {
  m_knockedOff = true;
  if (m_spriteRenderer) m_spriteRenderer->SetEnabled(false);
}

ZUPI_REGISTER(HatDisplacement)

}  // namespace zupi
