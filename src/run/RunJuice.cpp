/*
 * Watches the hero's apex and the run's diamond count once a frame and turns a rise in either into
 * a short animation. Update compares both with the values it last saw and starts coroutines: one
 * kind drives the single shared banner, the other moves one cloned piece from the hero's place on
 * the canvas and then destroys it. The last-seen values move on even while MotionSettings::Juice()
 * is false, so switching it on mid-run plays no backlog.
 */
#include "run/RunJuice.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "profile/MotionSettings.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/RecordRibbon.h"

namespace zupi {

using engine::Vector2;

namespace {

void SetAlpha(engine::GameObject* o, float a) {
  for (engine::Graphic* g : o->GetComponentsInChildren<engine::Graphic>()) g->color.a = a;
}

// With both anchors on the parent's lower left corner, anchoredPosition is a plain offset from
// that corner, the same units HeroOnCanvas returns.
void PlaceAt(engine::GameObject* o, Vector2 canvasPos, float scale) {
  if (auto* r = o->GetComponent<engine::RectTransform>()) {
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = canvasPos;
  }
  o->transform().SetLocalScale({scale, scale, 1});
}

}  // namespace

void RunJuice::Fields(engine::FieldList& f) {
  f("banner", &RunJuice::banner)("bannerText", &RunJuice::bannerText)("floatTemplate", &RunJuice::floatTemplate)(
      "sparkleTemplate", &RunJuice::sparkleTemplate)("pieces", &RunJuice::pieces);
}

std::string RunJuice::BannerText(int metres) { return engine::Tr("¡{} m!", {std::to_string(metres)}); }

void RunJuice::Start() {
  if (engine::GameObject* h = engine::FindWithTag("Player")) m_hero = h->GetComponent<AcelerometerInput>();
  // Starting from the present count keeps the first Update from bursting for diamonds counted
  // earlier.
  m_lastDiamonds = ProfsAndPrefs::numDiamonsCollectedInLevel;
  if (banner) banner->SetActive(false);
  RecordRibbon::RememberBestAtRunStart(ProfsAndPrefs::maxPoints);
}

void RunJuice::Update() {
  AcelerometerInput* hero = m_hero.get();
  if (!hero) return;
  // An apex of 250 gives 2. A jump from 90 to 310 within one frame shows only the 300 m banner.
  int hundred = hero->maxY > 0 ? static_cast<int>(std::floor(hero->maxY / 100.f)) : 0;
  if (hundred > m_lastHundred) {
    m_lastHundred = hundred;
    if (MotionSettings::Juice()) StartCoroutine(ShowBanner(hundred * 100));
  }
  int diamonds = ProfsAndPrefs::numDiamonsCollectedInLevel;
  if (diamonds > m_lastDiamonds && MotionSettings::Juice()) Burst(diamonds - m_lastDiamonds);
  // Assigned on a fall too, so a counter that was reset becomes the new baseline.
  m_lastDiamonds = diamonds;
}

engine::Task RunJuice::ShowBanner(int metres) {
  engine::GameObject* b = banner.get();
  if (!b) co_return;
  // Each show takes a number. An older coroutine that finds a newer number leaves its loop and
  // must not hide the banner, which now belongs to the newer show.
  int show = ++m_bannerShows;
  if (engine::Text* t = bannerText.get()) t->text = BannerText(metres);
  b->SetActive(true);
  // Pops in with a little overshoot, stays, then fades.
  const float in = 0.25f, stay = 1.3f, out = 0.45f;
  double start = engine::Time::timeAsDouble();
  while (show == m_bannerShows) {
    float t = static_cast<float>(engine::Time::timeAsDouble() - start);
    if (t >= in + stay + out) break;
    float k = std::min(1.f, t / in);
    // The scale is 0.4 at the start, 0.85 halfway through the pop and 1 from 0.25 s on.
    float scale = 0.4f + 0.6f * k + 0.15f * std::sin(k * 3.14159f);
    b->transform().SetLocalScale({scale, scale, 1});
    SetAlpha(b, t < in + stay ? 1.f : 1.f - (t - in - stay) / out);
    co_await engine::NextFrame{};
  }
  if (show == m_bannerShows) b->SetActive(false);
}

Vector2 RunJuice::HeroOnCanvas() const {
  engine::Camera* cam = engine::Camera::main();
  AcelerometerInput* hero = m_hero.get();
  if (!cam || !hero) return {270, 480};
  engine::Vector3 s = cam->WorldToScreenPoint(hero->transform().position());
  auto* canvas = GetComponent<engine::Canvas>();
  // Turns screen pixels into canvas units: pixel 540 at a scale factor of 2 is 270. The lower
  // bound avoids a division by zero.
  float k = canvas ? std::max(0.01f, canvas->scaleFactor()) : 1.f;
  return {s.x / k, s.y / k};
}

engine::GameObject* RunJuice::PiecesParent() {
  engine::GameObject* layer = pieces.get();
  return layer ? layer : gameObject();
}

void RunJuice::Burst(int diamantitos) {
  Vector2 at = HeroOnCanvas() + Vector2{0, 40};
  if (engine::GameObject* tmpl = floatTemplate.get()) {
    engine::GameObject* plus = engine::Instantiate(tmpl, PiecesParent());
    if (auto* t = plus->GetComponentInChildren<engine::Text>(true)) t->text = "+" + std::to_string(diamantitos);
    plus->SetActive(true);
    StartCoroutine(Float(plus, at, {0, 90}, 0.9f, 0));
  }
  if (engine::GameObject* tmpl = sparkleTemplate.get()) {
    // Five glints thrown out in a fan, each its own way (no draw from the
    // game's random sequence, which seeds the level).
    for (int i = 0; i < 5; ++i) {
      // The angles run from 0.35 to 2.75 radians, below half a turn, so every sine is positive and
      // each glint ends 40 to 80 units higher.
      float a = 0.35f + i * 0.6f;
      engine::GameObject* s = engine::Instantiate(tmpl, PiecesParent());
      s->SetActive(true);
      StartCoroutine(Float(s, at - Vector2{0, 30}, {std::cos(a) * 70.f, std::sin(a) * 60.f + 20.f}, 0.55f, 1));
    }
  }
}

// The Ref is asked again each frame because the piece can be destroyed while the coroutine waits.
// A positive spin also picks the glint's look, turning and shrinking to 0.4; with zero the piece
// swells to 1.2 midway and back.
engine::Task RunJuice::Float(engine::GameObject* piece, Vector2 from, Vector2 by, float seconds, float spin) {
  engine::Ref<engine::GameObject> keep = piece;
  double start = engine::Time::timeAsDouble();
  while (true) {
    engine::GameObject* p = keep.get();
    if (!p) co_return;
    float t = static_cast<float>(engine::Time::timeAsDouble() - start) / seconds;
    if (t >= 1) break;
    // Fast at first, then slowing: half the time covers 0.75 of the way.
    float ease = 1 - (1 - t) * (1 - t);
    PlaceAt(p, from + by * ease, spin > 0 ? 1.f - 0.6f * t : 1.f + 0.2f * std::sin(t * 3.14159f));
    if (spin > 0) p->transform().SetLocalRotation(360.f * t * spin);
    SetAlpha(p, t < 0.6f ? 1.f : 1.f - (t - 0.6f) / 0.4f);
    co_await engine::NextFrame{};
  }
  if (engine::GameObject* p = keep.get()) engine::Destroy(p);
}

ZUPI_REGISTER(RunJuice)

}  // namespace zupi
