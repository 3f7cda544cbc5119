/*
 * Checks for earned achievements at intervals and announces the queued ones one at a time. Update
 * takes an id off the profile's queue and hands it to Show, which fills the panel, slides it in
 * and out and hides it again. While m_showing is set the queue is left alone. Timing uses the
 * unscaled clock throughout.
 */
#include "run/LogroToast.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "profile/Logros.h"
#include "profile/MotionSettings.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using engine::Time;

void LogroToast::Fields(engine::FieldList& f) {
  f("panel", &LogroToast::panel)("icon", &LogroToast::icon)("title", &LogroToast::title)(
      "checkEvery", &LogroToast::checkEvery)("showSeconds", &LogroToast::showSeconds);
}

void LogroToast::Start() {
  if (engine::GameObject* p = panel.get()) {
    // Read before any slide moves the panel, as Show measures its offsets from this place.
    if (auto* rt = p->GetComponent<engine::RectTransform>()) m_restPosition = rt->anchoredPosition;
    p->SetActive(false);
  }
  m_nextCheck = Time::unscaledTime() + checkEvery;
}

void LogroToast::Update() {
  float now = Time::unscaledTime();
  if (now >= m_nextCheck) {
    m_nextCheck = now + checkEvery;
    Logros::CheckEarned(Logros::Now());
  }
  auto& queue = ProfsAndPrefs::logrosToAnnounce;
  if (m_showing || queue.empty()) return;
  std::string id = queue.front();
  queue.erase(queue.begin());
  StartCoroutine(Show(id));
}

// The id is taken by value because the sequence outlives the local string in Update. An unknown id
// is skipped before m_showing is set, so it cannot block the next one.
engine::Task LogroToast::Show(std::string id) {
  engine::GameObject* p = panel.get();
  const LogroDef* def = Logros::Find(id);
  if (!p || !def) co_return;
  m_showing = true;
  if (engine::Text* t = title.get()) t->SetText(engine::Texts::spanish() ? def->title : def->titleEn);
  if (engine::Image* i = icon.get()) i->sprite = engine::SpriteLibrary::Get(def->Icon());
  auto* rt = p->GetComponent<engine::RectTransform>();
  p->SetActive(true);
  if (auto* sm = SoundManager::OnMainCamera()) sm->PlayStartBells();
  // It drops 180 reference pixels into its place and leaves the same way, on
  // the real clock: the game may be frozen meanwhile (the stars of a death).
  const float slide = MotionSettings::Juice() ? 0.3f : 0.f;
  const float rise = 180.f;
  float start = Time::unscaledTime();
  for (;;) {
    float t = Time::unscaledTime() - start;
    // With the default times the whole show lasts 0.3 + 2.6 + 0.3 = 3.2 s.
    if (t >= 2 * slide + showSeconds) break;
    float in = slide > 0 ? std::min(1.f, t / slide) : 1.f;
    float out = slide > 0 ? std::clamp((t - slide - showSeconds) / slide, 0.f, 1.f) : 0.f;
    // 1 is fully raised and 0 is at rest. The entry eases at both ends: at 0.15 s the offset is
    // 0.5, or 90 pixels. The exit starts slowly: halfway through, at 3.05 s, it is 0.25, or 45
    // pixels.
    float offset = (1 - in * in * (3 - 2 * in)) + out * out;
    if (rt) rt->anchoredPosition = {m_restPosition.x, m_restPosition.y + rise * offset};
    co_await engine::NextFrame{};
  }
  // The loop ends with the panel raised, so its resting place is restored.
  if (rt) rt->anchoredPosition = m_restPosition;
  p->SetActive(false);
  m_showing = false;
}

ZUPI_REGISTER(LogroToast)

}  // namespace zupi
