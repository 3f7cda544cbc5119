// The options' on/off rows: a toggle whose "ImageBtnOn" and "ImageBtnOff"
// children show its state. Shared by the rows that keep a profile option.
#pragma once

namespace engine {
class Component;
}

namespace zupi {

// Shows `on` on the toggle of `row`'s object without raising its change.
void ShowStoredOption(engine::Component& row, bool on);
// Shows `on` in the row's two images.
void ShowOptionState(engine::Component& row, bool on);

}  // namespace zupi
