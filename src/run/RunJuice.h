// RunJuice: the run's little rewards on top of the heads-up display. Every
// 100 m of apex height a banner pops in ("¡100 m!", "¡200 m!"...); every
// Diamantito taken sends a floating "+5" up from the hero with a few sparkles
// flying out. Purely a show: it reads the hero's apex and the run's
// Diamantitos count and changes no game state. Left out with reduced motion.
//
// Lifecycle: on the HUD canvas of a run scene; finds the hero at Start. The
// floating pieces are clones of its templates, children of `pieces` (a layer
// covering the canvas, placed before the HUD's windows so that the pause
// panel, the continue offer and the points windows cover them; the canvas
// itself when unset), each moved by a timed sequence of this component and
// destroyed at its end.
#pragma once

#include <string>

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

class AcelerometerInput;

class RunJuice : public engine::Component {
  ZUPI_COMPONENT(RunJuice)
 public:
  void Start() override;
  void Update() override;
  static void Fields(engine::FieldList& f);

  // The banner's words for an apex of `metres` (a multiple of 100).
  static std::string BannerText(int metres);

  engine::Ref<engine::GameObject> banner;  // the height banner (hidden between shows)
  engine::Ref<engine::Text> bannerText;
  engine::Ref<engine::GameObject> floatTemplate;    // inactive: a Text, cloned per pickup
  engine::Ref<engine::GameObject> sparkleTemplate;  // inactive: an Image, cloned a few per pickup
  engine::Ref<engine::GameObject> pieces;           // where the clones go

 private:
  engine::Task ShowBanner(int metres);
  engine::Task Float(engine::GameObject* piece, engine::Vector2 from, engine::Vector2 by, float seconds, float spin);
  void Burst(int diamantitos);
  engine::Vector2 HeroOnCanvas() const;
  engine::GameObject* PiecesParent();

  engine::Ref<AcelerometerInput> m_hero;
  int m_lastHundred = 0;
  int m_lastDiamonds = 0;
  int m_bannerShows = 0;  // a newer banner takes over from one still showing
};

}  // namespace zupi
