/*
 * Turns a level number and a star count into a painted button, and a press into a scene load or a
 * refusal. SetData stores both values, moves the number and picks the picture; a later press goes
 * by what was stored. The number and the button each have a remembered home position from which
 * offsets are measured, so repeated calls and presses leave no drift.
 */
#include "adventure/uiButtonWolrdLevel.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "profile/MotionSettings.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void uiButtonWolrdLevel::Fields(engine::FieldList& f) {
  f("baseOff", &uiButtonWolrdLevel::baseOff)("baseOn00", &uiButtonWolrdLevel::baseOn00)(
      "baseOn01", &uiButtonWolrdLevel::baseOn01)("baseOn02", &uiButtonWolrdLevel::baseOn02)(
      "baseOn03", &uiButtonWolrdLevel::baseOn03)("level", &uiButtonWolrdLevel::level)(
      "stars", &uiButtonWolrdLevel::stars)("SceneName", &uiButtonWolrdLevel::SceneName);
}

void uiButtonWolrdLevel::Start() {
  ProfsAndPrefs::adventureModeOn = true;
  LoadSpriteDataToArray();
}

void uiButtonWolrdLevel::LoadSpriteDataToArray() {
  m_spriteButtons = {baseOff, baseOn00, baseOn01, baseOn02, baseOn03};
}

void uiButtonWolrdLevel::SetData(int levelNumber, int numStars) {
  level = levelNumber;
  stars = numStars;
  // A call ahead of Start finds no pictures yet. Filling the array here also gives the clamp below
  // a valid upper bound of 4.
  if (m_spriteButtons.empty()) LoadSpriteDataToArray();
  if (engine::GameObject* label = gameObject()->FindChild("levelTextField")) {
    PlaceNumber(label, stars == -1);
    m_levelNumber = label->GetComponent<engine::Text>();
    if (m_levelNumber) m_levelNumber->SetText(std::to_string(level));
  }
  m_buttonImage = GetComponent<engine::Image>();
  // -1 stars gives 0 (baseOff), 2 gives 3 (baseOn02), and 7 would give 8, held to 4 (baseOn03).
  int index = std::clamp(numStars + 1, 0, static_cast<int>(m_spriteButtons.size()) - 1);
  if (m_buttonImage && !m_spriteButtons.empty()) m_buttonImage->sprite = m_spriteButtons[static_cast<size_t>(index)];
}

void uiButtonWolrdLevel::PlaceNumber(engine::GameObject* label, bool locked) {
  // The shift is measured from where the scene put the number, so setting
  // a button twice never moves it twice.
  if (auto* rt = label->GetComponent<engine::RectTransform>()) {
    if (!m_haveTextHome) m_textHome = rt->anchoredPosition;
    m_haveTextHome = true;
    // Interface positions are in the parent's reference pixels: turn the
    // world-unit shift into those.
    engine::GameObject* parent = label->parent() ? label->parent() : gameObject();
    // At a scale of 0.01 units per pixel the 0.12 shift becomes 12 pixels; a scale of zero gives
    // no shift instead of a division by zero.
    float unitsPerPixel = parent->transform().lossyScale().x;
    float shift = unitsPerPixel > 0 ? kLockedTextShift / unitsPerPixel : 0.f;
    rt->anchoredPosition = {m_textHome.x - (locked ? shift : 0.f), m_textHome.y};
    return;
  }
  engine::Transform& t = label->transform();
  if (!m_haveTextHome) m_textHome = {t.localPosition().x, t.localPosition().y};
  m_haveTextHome = true;
  engine::Vector3 p = t.localPosition();
  t.SetLocalPosition({m_textHome.x - (locked ? kLockedTextShift : 0.f), m_textHome.y, p.z});
}

void uiButtonWolrdLevel::LoadSceneAtPress() {
  if (stars < 0) {
    RefuseLocked();
    return;
  }
  // A name of three characters or fewer counts as no scene, so the press does nothing.
  if (SceneName.size() <= 3) return;
  engine::Debug::Log("Cargando nivel " + std::to_string(level) + ": " + SceneName);
  engine::SceneManager::LoadScene(SceneName);
}

void uiButtonWolrdLevel::RefuseLocked() {
  engine::Debug::Log("Nivel " + std::to_string(level) + " bloqueado");
  if (SoundManager* sm = SoundManager::OnMainCamera()) sm->PlayLockSound();
  if (!MotionSettings::Juice()) return;
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt) return;
  // A press during the shake makes it last longer, never starts a second one.
  bool alreadyShaking = isShaking();
  // The old state is read first, because this write alone makes isShaking() true.
  m_shakeUntil = engine::Time::realtimeSinceStartup() + kShakeTime;
  if (alreadyShaking) return;
  // Taken only while the button is still: a home read in mid-swing would leave it displaced for
  // good.
  m_shakeHome = rt->anchoredPosition;
  StartCoroutine(Shake());
}

engine::Task uiButtonWolrdLevel::Shake() {
  auto* rt = GetComponent<engine::RectTransform>();
  // m_shakeUntil is read again on each pass, which is how a later press prolongs the running
  // shake.
  for (float now = engine::Time::realtimeSinceStartup(); now < m_shakeUntil;
       now = engine::Time::realtimeSinceStartup()) {
    // With 0.4 s left the sine is -0.59 at full weight, about -7 pixels; with 0.1 s left the same
    // sine counts a quarter, about -1.8.
    float remaining = m_shakeUntil - now;
    // The swing dies away towards the end.
    float swing = std::sin(2.f * 3.14159265f * kShakeRate * remaining) * remaining / kShakeTime;
    rt->anchoredPosition = {m_shakeHome.x + kShakeAmplitude * swing, m_shakeHome.y};
    co_await engine::NextFrame{};
  }
  rt->anchoredPosition = m_shakeHome;
  // Zero ends isShaking(), so the next press starts a new shake.
  m_shakeUntil = 0;
}

ZUPI_REGISTER(uiButtonWolrdLevel)
ZUPI_UI_ACTION(uiButtonWolrdLevel, LoadSceneAtPress)

}  // namespace zupi
