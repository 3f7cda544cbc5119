// A trigger zone below the view: every pooled object that touches it is
// handed back to the pool (platforms) or destroyed (everything else).
#pragma once

#include "platform/Fields.h"

namespace zupi {

class PollerDesactivator : public engine::Component {
  ZUPI_COMPONENT(PollerDesactivator)
 public:
  void OnTriggerEnter2D(engine::Collider2D* other) override { HandBack(other); }
  void OnTriggerStay2D(engine::Collider2D* other) override { HandBack(other); }

 private:
  void HandBack(engine::Collider2D* other);
};

}  // namespace zupi
