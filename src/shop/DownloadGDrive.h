// A remote picture kept in a local cache: on start it shows "casco.png" from
// <data folder>/ShopItems/ when that file exists, else downloads it from the
// remote link (a build setting, ZUPI_SHOP_PICTURE_URL), shows it and writes
// it to the cache. Downloads go only to that configured link; with no link,
// no network or a failed download it logs and shows nothing new. Cache file
// names are plain names (no folders).
//
// The download runs on a worker thread; the sequence polls it once a frame
// and touches the engine only on the main thread.
#pragma once

#include <optional>
#include <string>

#include "platform/Coroutine.h"
#include "platform/Fields.h"

namespace engine {
class RawImage;
}

namespace zupi {

class DownloadGDrive : public engine::Component {
  ZUPI_COMPONENT(DownloadGDrive)
 public:
  static void Fields(engine::FieldList& f);
  void Start() override;

  engine::Task GetImage(std::string fileName, std::string imageUri);

  // The configured link (tests may replace it).
  static std::string RemoteLink();
  static inline std::optional<std::string> remoteLinkOverride;
  // <persistent data folder>/ShopItems/
  static std::string CacheFolder();

  engine::Ref<engine::RawImage> uiRawImage;
  bool finished = false;  // the last GetImage is over (shown, failed or refused)
};

}  // namespace zupi
