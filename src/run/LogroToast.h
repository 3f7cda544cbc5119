// LogroToast: the notice in a run that an achievement was just earned — a
// small panel with its icon, "¡Logro conseguido!" and its name, dropping in
// from the top with the star bells, staying a moment and rising away (with
// reduced motion it only appears and goes). It also asks for the achievements reached as the
// run goes (a height, a kill, a pickup), twice a second of real time.
// Several earned together show one after another.
//
// Lifecycle: on the HUD canvas of a run scene, on the panel it shows
// (`panel`, hidden between shows). Reads the queue the profile keeps
// (RunFigures::logrosToAnnounce) and empties it as it shows.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace zupi {

class LogroToast : public engine::Component {
  ZUPI_COMPONENT(LogroToast)
 public:
  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> title;
  float checkEvery = 0.5f;
  float showSeconds = 2.6f;

  static constexpr const char* kHeading = "¡Logro conseguido!";

 private:
  engine::Task Show(std::string id);

  float m_nextCheck = 0;
  bool m_showing = false;
  engine::Vector2 m_restPosition{};
};

}  // namespace zupi
