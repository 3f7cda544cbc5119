/*
 * Drives a demo scene in which controls call registered operations by name and each operation
 * answers by rewriting a label or toggling the shop object. The diamantitos count and the name are
 * the state kept between events, and a change to either rebuilds the greeting. Each reference is
 * checked before use, so an unassigned label just skips its update.
 */
#include "platform/ui/UiGallery.h"

#include "platform/FieldTraits.h"
#include "platform/ui/Culture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {

// The method names become the strings that scene bindings look up, so renaming a method means
// changing the scene data too.
ZUPI_REGISTER(UiGallery)
ZUPI_UI_ACTION(UiGallery, AddDiamantitos)
ZUPI_UI_ACTION(UiGallery, MusicChanged)
ZUPI_UI_ACTION(UiGallery, SpeedChanged)
ZUPI_UI_ACTION(UiGallery, NameEdited)
ZUPI_UI_ACTION(UiGallery, AvatarChanged)
ZUPI_UI_ACTION(UiGallery, LevelPicked)
ZUPI_UI_ACTION(UiGallery, ShowShop)
ZUPI_UI_ACTION(UiGallery, HideShop)

void UiGallery::Fields(FieldList& f) {
  f("greeting", &UiGallery::greeting)("status", &UiGallery::status)("speedLabel", &UiGallery::speedLabel)(
      "avatarLabel", &UiGallery::avatarLabel)("shop", &UiGallery::shop)("diamantitos", &UiGallery::diamantitos);
}

void UiGallery::Start() {
  ShowGreeting();
  // Hidden here, so the scene can be saved with the shop visible.
  if (GameObject* s = shop.get()) s->SetActive(false);
}

void UiGallery::ShowGreeting() {
  if (Text* t = greeting.get())
    t->text = "<b>¡Hola, <color=#ff8a00>" + name_ + "</color>!</b> ¿Listo para saltar?\nTienes <b>" +
              Culture::FormatThousands(diamantitos) + "</b> <sprite=1>  récord <b>" + Culture::FormatFixed(12.5, 2) +
              " m.</b>";
}

void UiGallery::Say(const std::string& s) {
  if (Text* t = status.get()) t->text = s;
}

void UiGallery::AddDiamantitos() {
  diamantitos += 250;
  ShowGreeting();
  Say("+250 <sprite=1> ¡Genial!");
}

void UiGallery::MusicChanged(bool on) {
  Say(on ? "Música: <color=#3aa655>sí</color>" : "Música: <color=#c0392b>no</color>");
}

void UiGallery::SpeedChanged(Slider* slider) {
  // The argument is null when neither the bound object nor the sender provides a Slider.
  if (!slider) return;
  if (Text* t = speedLabel.get()) t->text = "Velocidad <b>" + Culture::FormatFixed(slider->value, 0) + "</b>";
}

void UiGallery::NameEdited(const std::string& name) {
  // An emptied field keeps the previous name in the greeting.
  if (name.empty()) return;
  name_ = name;
  ShowGreeting();
  Say("Nombre: <b>" + name + "</b>");
}

void UiGallery::AvatarChanged(float index) {
  static const char* kNames[] = {"Estrella", "Diamantito", "Récord",  "Reloj",
                                 "Huesitos", "Alubia",     "Burbuja", "Chocolate"};
  // The cast drops the fraction, so 2.9 picks index 2, "Récord". An index outside 0 to 7 clears
  // the label.
  int i = static_cast<int>(index);
  if (Text* t = avatarLabel.get())
    t->text = i >= 0 && i < 8 ? std::string("Elegido: <b>") + kNames[i] + "</b>" : std::string();
}

// The level comes from the binding's numeric "arg"; without one, the event's float value is
// converted to int.
void UiGallery::LevelPicked(int level) {
  Say("Nivel <b>" + std::to_string(level) + "</b> <sprite=0><sprite=0><sprite=0>");
}

void UiGallery::ShowShop() {
  if (GameObject* s = shop.get()) s->SetActive(true);
}

void UiGallery::HideShop() {
  if (GameObject* s = shop.get()) s->SetActive(false);
}

}  // namespace engine
