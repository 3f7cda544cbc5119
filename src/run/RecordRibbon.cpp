/*
 * Compares the run's points with the best to beat each time the window is enabled, and celebrates
 * a new record. OnEnable writes the best score and shows or hides the ribbon, then starts Pop and
 * Confetti unless motion is reduced. Both sequences measure real time and hold references to their
 * objects, which they look up again every frame.
 */
#include "run/RecordRibbon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/MotionSettings.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void RecordRibbon::Fields(engine::FieldList& f) {
  f("ribbon", &RecordRibbon::ribbon)("bestText", &RecordRibbon::bestText)("confettiTemplate",
                                                                          &RecordRibbon::confettiTemplate);
}

void RecordRibbon::OnEnable() {
  int points = ProfsAndPrefs::currentPoints;
  // A best of 500 at the start and a run of 800 make a record, even if maxPoints already reads
  // 800. Comparing with maxPoints would then miss it.
  int best = s_bestAtRunStart >= 0 ? s_bestAtRunStart : ProfsAndPrefs::maxPoints;
  if (engine::Text* t = bestText.get()) t->SetText(std::to_string(std::max(points, best)));
  bool record = IsRecord(points, best);
  engine::GameObject* r = ribbon.get();
  if (r) r->SetActive(record);
  if (!record) return;
  if (!MotionSettings::Juice()) return;
  if (r) StartCoroutine(Pop(r));
  StartCoroutine(Confetti());
}

engine::Task RecordRibbon::Pop(engine::GameObject* o) {
  // Held as a reference across frames, so the loop simply ends if the ribbon is destroyed midway.
  engine::Ref<engine::GameObject> keep = o;
  float start = engine::Time::realtimeSinceStartup();
  const float seconds = 0.35f;
  while (engine::GameObject* g = keep.get()) {
    float k = std::min(1.f, static_cast<float>(engine::Time::realtimeSinceStartup() - start) / seconds);
    // Grows from 0.3 through 0.85 at the halfway point to 1. The sine only speeds up the early
    // growth, and the size does not pass 1.
    float s = 0.3f + 0.7f * k + 0.2f * std::sin(k * 3.14159f);
    g->transform().SetLocalScale({s, s, 1});
    if (k >= 1) break;
    co_await engine::NextFrame{};
  }
}

engine::Task RecordRibbon::Confetti() {
  engine::GameObject* tmpl = confettiTemplate.get();
  if (!tmpl) co_return;
  // Bright bits falling and fluttering over the window, each its own way
  // (from the piece's number, not the game's random sequence).
  const engine::Color colours[] = {
      {1, 0.83f, 0.3f, 1}, {1, 0.44f, 0.66f, 1}, {0.44f, 0.88f, 1, 1}, {0.64f, 0.94f, 0.48f, 1}, {1, 0.6f, 0.3f, 1}};
  struct Piece {
    engine::Ref<engine::GameObject> o;
    float x, y, vx, vy, spin;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < 28; ++i) {
    engine::GameObject* p = engine::Instantiate(tmpl, gameObject());
    p->SetActive(true);
    if (auto* g = p->GetComponent<engine::Graphic>()) g->color = colours[i % 5];
    // Fractional parts of multiples scatter the pieces evenly yet identically each time. Piece 1
    // gets u = 0.618 and v = 0.414, so it starts near (52, 350) and falls at about 214 units a
    // second.
    float u = std::fmod(i * 0.618034f, 1.f), v = std::fmod(i * 0.414214f, 1.f);
    pieces.push_back({p, -220 + 440 * u, 300 + 120 * v, -30 + 60 * v, -(140 + 120 * u), 200 + 300 * v});
  }
  float start = engine::Time::realtimeSinceStartup(), last = start;
  const float seconds = 2.4f;
  while (true) {
    float now = engine::Time::realtimeSinceStartup();
    float t = static_cast<float>(now - start), dt = static_cast<float>(now - last);
    last = now;
    if (t >= seconds) break;
    for (size_t i = 0; i < pieces.size(); ++i) {
      Piece& p = pieces[i];
      engine::GameObject* o = p.o.get();
      if (!o) continue;
      // The piece's index shifts the phase of the sway, so neighbours do not swing together.
      p.x += (p.vx + 40 * std::sin(t * 5 + static_cast<float>(i))) * dt;
      p.y += p.vy * dt;
      if (auto* r = o->GetComponent<engine::RectTransform>()) r->anchoredPosition = {p.x, p.y};
      // The angle comes from the total time, whereas the position adds up frame by frame.
      o->transform().SetLocalRotation(p.spin * t);
      // Opaque until 1.9 s, then fading evenly: at 2.15 s the alpha is 0.5.
      if (auto* g = o->GetComponent<engine::Graphic>()) g->color.a = t < seconds - 0.5f ? 1.f : (seconds - t) / 0.5f;
    }
    co_await engine::NextFrame{};
  }
  for (Piece& p : pieces)
    if (engine::GameObject* o = p.o.get()) engine::Destroy(o);
}

ZUPI_REGISTER(RecordRibbon)

}  // namespace zupi
