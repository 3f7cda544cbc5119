// UiGallery: the behaviour of the interface gallery scene (UiGallery.json),
// which shows every interface element working: it answers the gallery's
// buttons, toggle, slider, input field and carousel by writing into labels,
// with numbers in the device's culture.
//
// Lifecycle: an ordinary scene component; every reference is optional.
#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"

namespace engine {

class Text;
class Slider;

class UiGallery : public Component {
  ZUPI_COMPONENT(UiGallery)
 public:
  static void Fields(FieldList& f);
  void Start() override;

  // Interface operations (bound in the scene).
  void AddDiamantitos();
  void MusicChanged(bool on);
  void SpeedChanged(Slider* slider);
  void NameEdited(const std::string& name);
  void AvatarChanged(float index);
  void LevelPicked(int level);
  void ShowShop();
  void HideShop();

  Ref<Text> greeting;
  Ref<Text> status;
  Ref<Text> speedLabel;
  Ref<Text> avatarLabel;
  Ref<GameObject> shop;
  int diamantitos = 1500;

 private:
  void ShowGreeting();
  void Say(const std::string& s);
  std::string name_ = "Zupi";
};

}  // namespace engine
