/*
 * Counts curTime down by the frame time and shows the next sprite when it falls below zero, on the
 * Image if there is one and otherwise on the RawImage. Reset rewinds the state and is also what
 * Awake runs. Flush clears `valid`, which stops Update until a Reset finds sprites again.
 */
#include "frontend/UIAnimatedElement.h"

#include "platform/FieldTraits.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/ui/Graphic.h"

namespace zupi {

void UIAnimatedElement::Fields(engine::FieldList& f) {
  f("speed", &UIAnimatedElement::speed)("randomize", &UIAnimatedElement::randomize)(
      "sprites", &UIAnimatedElement::sprites)("image", &UIAnimatedElement::image);
}

void UIAnimatedElement::Awake() { Reset(); }

void UIAnimatedElement::Reset() {
  if (m_baseSpeed < 0) m_baseSpeed = speed;  // a randomised pace never drifts further on a second Reset
  speed = m_baseSpeed;
  if (!image) image = GetComponent<engine::Image>();
  if (!image) m_rawImage = GetComponent<engine::RawImage>();
  SetColor(engine::Color::White());
  curIdx = 0;
  curTime = speed;
  valid = !sprites.empty();
  if (randomize && valid) {
    // A speed of 0.12 becomes something between 0.09 and 0.15 seconds. curTime was set above, so
    // the first wait still has the base length.
    speed = engine::Random::Range(0.75f * speed, 1.25f * speed);
    curIdx = engine::Random::Range(0, static_cast<int>(sprites.size()));
  }
}

void UIAnimatedElement::Update() {
  if (!valid) return;
  curTime -= engine::Time::deltaTime();
  if (curTime >= 0) return;
  // The timer restarts in full, so a long frame advances one sprite at most and the excess time is
  // dropped.
  curTime = speed;
  if (curIdx >= static_cast<int>(sprites.size())) curIdx = 0;
  Show(sprites[static_cast<size_t>(curIdx)]);
  ++curIdx;
}

void UIAnimatedElement::Flush() {
  SetColor({1, 1, 1, 0});
  valid = false;
}

void UIAnimatedElement::Show(engine::Sprite* s) {
  if (engine::Image* i = image.get())
    i->sprite = s;
  else if (engine::RawImage* r = m_rawImage.get())
    r->texture = s;
}

void UIAnimatedElement::SetColor(engine::Color c) {
  if (engine::Image* i = image.get())
    i->color = c;
  else if (engine::RawImage* r = m_rawImage.get())
    r->color = c;
}

ZUPI_REGISTER(UIAnimatedElement)

}  // namespace zupi
