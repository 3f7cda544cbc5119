/*
 * Runs a hint arrow through a limited number of timed showings. Start sets up the first time
 * window, and Update compares the clock with it to show the arrow, step its frames or close the
 * window and draw the next one. Times are absolute game times, and m_numTimesShowed decides when
 * the arrow object is destroyed. Show, NextFrame and NextRotation do the work on whichever kind of
 * picture the arrow has.
 */
#include "shop/ArrowHat.h"

#include <limits>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void ArrowHat::Fields(engine::FieldList& f) {
  f("arrowFrames", &ArrowHat::arrowFrames)("arrowSprite", &ArrowHat::arrowSprite)(
      "hideArrowIfVisible", &ArrowHat::hideArrowIfVisible)("m_timeShowing", &ArrowHat::m_timeShowing)(
      "m_blinkTime", &ArrowHat::m_blinkTime);
}

void ArrowHat::Show(bool on) {
  if (!arrowSprite) return;
  if (auto* r = arrowSprite->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(on);
  if (auto* i = arrowSprite->GetComponent<engine::Image>()) i->SetEnabled(on);
}

bool ArrowHat::arrowShown() const {
  if (!arrowSprite) return false;
  // With both kinds of picture present, the sprite renderer's state is the answer.
  if (auto* r = arrowSprite->GetComponent<engine::SpriteRenderer>()) return r->enabled();
  if (auto* i = arrowSprite->GetComponent<engine::Image>()) return i->enabled();
  return false;
}

void ArrowHat::Start() {
  m_showArrow = !ProfsAndPrefs::hats.empty();
  float now = engine::Time::time();
  if (m_showArrow) {
    // With 1.5 s per showing and a start at time 0, the arrow shows from 3 to 4.5 s and first
    // changes frame at 3.25 s.
    m_nextTimeShowing = now + 2 * m_timeShowing;
    m_showUntil = now + 3 * m_timeShowing;
    m_nextBlink = m_nextTimeShowing + m_blinkTime;
  } else {
    m_nextTimeShowing = std::numeric_limits<float>::max();
  }
  Show(false);
}

void ArrowHat::Update() {
  if (!arrowSprite || m_numTimesShowed >= m_maxTimeShowed) return;  // its showings are over
  // Hiding doesn't stop the clock. A showing whose window ran out meanwhile is still counted once
  // the objects are gone.
  for (const auto& o : hideArrowIfVisible)
    if (o && o->activeInHierarchy()) {
      Show(false);
      return;
    }
  if (m_showArrow) {
    float now = engine::Time::time();
    if (now >= m_nextTimeShowing && now < m_showUntil) {
      // Repeated each frame of the window, which brings the arrow back after a blocking object has
      // hidden it.
      Show(true);
      if (now >= m_nextBlink) NextFrame();
    }
    if (now >= m_showUntil) {
      float pause = static_cast<float>(engine::Random::Range(3, 10));
      m_nextTimeShowing = now + pause;
      m_showUntil = m_nextTimeShowing + m_timeShowing;
      NextRotation();
      Show(false);
      ++m_numTimesShowed;
    }
  }
  // Reached in the same pass that counts the last showing; the check at the top ends later passes.
  if (m_numTimesShowed >= m_maxTimeShowed) engine::Destroy(arrowSprite.get());
}

void ArrowHat::NextFrame() {
  if (!arrowFrames.empty()) {
    m_currentFrame = (m_currentFrame + 1) % static_cast<int>(arrowFrames.size());
    engine::Sprite* frame = arrowFrames[static_cast<size_t>(m_currentFrame)];
    if (arrowSprite) {
      if (auto* r = arrowSprite->GetComponent<engine::SpriteRenderer>()) r->sprite = frame;
      if (auto* i = arrowSprite->GetComponent<engine::Image>()) i->sprite = frame;
    }
  }
  // Counted from now, so a late frame delays the following steps and doesn't cause a quick run of
  // them.
  m_nextBlink = engine::Time::time() + m_blinkTime;
}

void ArrowHat::NextRotation() {
  if (m_validRotations.empty()) return;
  m_currentRotationIndex = (m_currentRotationIndex + 1) % static_cast<int>(m_validRotations.size());
  if (arrowSprite) {
    engine::Transform& t = arrowSprite->transform();
    // The angle is added to the current one. With -30 and 30 and the index starting at 0, the
    // first change adds 30 and the second takes it off again.
    t.SetLocalRotation(t.localRotation() + m_validRotations[static_cast<size_t>(m_currentRotationIndex)]);
  }
}

ZUPI_REGISTER(ArrowHat)

}  // namespace zupi
