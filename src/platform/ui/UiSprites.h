// What the interface knows about its sprites beyond the picture: 9-slice
// borders and sprite assets (numbered pictures that rich text shows inline,
// "<sprite=1>" of the asset "ZupiEmoji" is the Diamantito).
//
// Lifecycle: the tables are filled with the interface kit's entries on first
// use; game code may add or replace entries at any time (Register*).
#pragma once

#include <string>
#include <vector>

namespace engine {

class Sprite;

struct SliceInfo {
  float left = 0, bottom = 0, right = 0, top = 0;  // source pixels
  // Scale the picture to the rectangle's height and stretch only sideways
  // (pill buttons keep their round ends at any width).
  bool fitHeight = false;
};

class UiSprites {
 public:
  // The 9-slice border of a sprite; a zero border when it has none.
  static SliceInfo Slice(const std::string& spriteName);
  static void RegisterSlice(const std::string& spriteName, SliceInfo info);

  // Sprite assets for inline pictures. The empty name is "ZupiEmoji".
  static void RegisterAsset(const std::string& asset, std::vector<std::string> spriteNames);
  static Sprite* AssetSprite(const std::string& asset, int index);
  static const std::string& defaultAsset();

  // Reference pixels per source pixel at a canvas scale of 1 (sprites drawn
  // at their natural size on the 540 x 960 canvas: 180 / 200).
  static constexpr float kNaturalScale = 0.9f;
};

}  // namespace engine
