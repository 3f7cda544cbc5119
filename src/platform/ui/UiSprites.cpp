/*
 * Holds two look-up tables, one from sprite name to slice borders and one from asset name to an
 * ordered list of sprite names. Both start with built-in entries and can be extended or overridden
 * at run time through the Register functions. Sprites are stored by name and fetched from
 * SpriteLibrary only when asked for.
 */
#include "platform/ui/UiSprites.h"

#include <map>

#include "platform/render/Sprite.h"

namespace engine {

namespace {

struct Tables {
  std::map<std::string, SliceInfo> slices;
  std::map<std::string, std::vector<std::string>> assets;
};

Tables& T() {
  // Built on first use, so a registration made from another file's static initialiser still finds
  // the built-in entries in place.
  static Tables t = [] {
    Tables k;
    // Borders of the interface kit (see assets/sprites/SPRITES.md).
    k.slices["ui/panel"] = {40, 40, 40, 40};
    for (const char* s : {"ui/button_pill_normal", "ui/button_pill_pressed", "ui/button_pill_disabled",
                          "ui/button_pill_green_normal", "ui/button_pill_green_pressed"})
      k.slices[s] = {48, 0, 48, 0, true};
    k.slices["ui/slider_track"] = {20, 0, 20, 0, true};
    k.slices["ui/slider_fill"] = {20, 0, 20, 0, true};
    k.slices["ui/input_field"] = {28, 28, 28, 28};
    k.slices["ui/scroll_view"] = {36, 36, 36, 36};
    k.slices["ui_placeholder/rounded_white"] = {24, 24, 24, 24};
    k.slices["ui_placeholder/rounded_row"] = {24, 24, 24, 24};
    // Position is the index used in markup: <sprite=1> shows ui/icon_diamantito. Append new icons,
    // since inserting one would shift those after it.
    k.assets["ZupiEmoji"] = {"ui/icon_star_filled", "ui/icon_diamantito", "ui/icon_apex",    "ui/icon_clock",
                             "ui/icon_huesitos",    "ui/icon_alubia",     "ui/icon_burbuja", "ui/icon_chocolate"};
    return k;
  }();
  return t;
}

}  // namespace

SliceInfo UiSprites::Slice(const std::string& spriteName) {
  auto it = T().slices.find(spriteName);
  return it == T().slices.end() ? SliceInfo{} : it->second;
}

void UiSprites::RegisterSlice(const std::string& spriteName, SliceInfo info) { T().slices[spriteName] = info; }

// Replaces the asset's whole list, so indices past the new end stop resolving.
void UiSprites::RegisterAsset(const std::string& asset, std::vector<std::string> spriteNames) {
  T().assets[asset] = std::move(spriteNames);
}

const std::string& UiSprites::defaultAsset() {
  static const std::string name = "ZupiEmoji";
  return name;
}

Sprite* UiSprites::AssetSprite(const std::string& asset, int index) {
  auto it = T().assets.find(asset.empty() ? defaultAsset() : asset);
  // The negative test comes before the conversion to size_t, where -1 would become a huge index.
  // With the eight built-in icons, 7 is the last valid index and 8 returns null.
  if (it == T().assets.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
  return SpriteLibrary::Get(it->second[static_cast<size_t>(index)]);
}

}  // namespace engine
