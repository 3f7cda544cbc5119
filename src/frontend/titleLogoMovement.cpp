/*
 * Works out the height afresh each frame from the start position and the clock, so no error builds
 * up over time. Only y is written, which leaves sideways movement to other code.
 */
#include "frontend/titleLogoMovement.h"

#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"

namespace zupi {

void titleLogoMovement::Fields(engine::FieldList& f) {
  f("speed", &titleLogoMovement::speed)("amplitude", &titleLogoMovement::amplitude)("desphase",
                                                                                    &titleLogoMovement::desphase);
}

void titleLogoMovement::Start() {
  if (auto* rt = GetComponent<engine::RectTransform>())
    initialPos = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
  else
    initialPos = transform().localPosition();
}

void titleLogoMovement::Update() {
  // desphase is added before the multiplication, so it is a shift in seconds. With speed 1,
  // amplitude 5 and desphase 0, the top is 5 above the start after about 1.57 seconds, and a full
  // cycle takes about 6.28.
  float y = initialPos.y + std::sin((engine::Time::time() + desphase) * speed) * amplitude;
  if (auto* rt = GetComponent<engine::RectTransform>()) {
    rt->anchoredPosition.y = y;
  } else {
    engine::Vector3 p = transform().localPosition();
    transform().SetLocalPosition({p.x, y, p.z});
  }
}

ZUPI_REGISTER(titleLogoMovement)

}  // namespace zupi
