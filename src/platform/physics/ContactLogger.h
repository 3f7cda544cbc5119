// ContactLogger: a debugging aid that writes every contact its object hears
// to the log (time, kind, other object, normal, own position), so two runs
// of a scene can be compared line by line.
#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"

namespace engine {

class ContactLogger : public Component {
  ZUPI_COMPONENT(ContactLogger)
 public:
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  void OnCollisionEnter2D(const Collision2D& c) override;
  void OnCollisionExit2D(const Collision2D& c) override;
};

}  // namespace engine
