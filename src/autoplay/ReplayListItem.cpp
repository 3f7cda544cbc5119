/*
 * Names the row's references as fields and registers the component; ReplayList::Fill writes the
 * texts and wires the button.
 */
#include "autoplay/ReplayListItem.h"

#include "platform/FieldTraits.h"
#include "platform/ui/Text.h"

namespace zupi {

void ReplayListItem::Fields(engine::FieldList& f) {
  f("Title", &ReplayListItem::Title)("Detail", &ReplayListItem::Detail)("Points", &ReplayListItem::Points)(
      "WatchButton", &ReplayListItem::WatchButton);
}

ZUPI_REGISTER(ReplayListItem)

}  // namespace zupi
