/*
 * Turns each contact callback into one formatted log line; the position is read when the callback
 * runs.
 */
#include "platform/physics/ContactLogger.h"

#include <cstdio>

#include "platform/Log.h"
#include "platform/physics/Collider2D.h"

namespace engine {

ZUPI_REGISTER(ContactLogger)

namespace {
// Trigger callbacks pass an empty normal, so their lines show (0.00, 0.00).
void Write(const Component& self, const char* kind, const Collider2D* other, Vector2 normal) {
  Vector3 p = self.transform().position();
  char line[256];
  // snprintf stops at 255 characters plus the terminator, so long names cut the line short instead
  // of overrunning the buffer.
  std::snprintf(line, sizeof line, "contact %s %s <- %s normal (%.2f, %.2f) at (%.3f, %.3f)", kind, self.name().c_str(),
                other ? other->name().c_str() : "?", normal.x, normal.y, p.x, p.y);
  Log::Write(LogLevel::Log, line);
}
}  // namespace

void ContactLogger::OnTriggerEnter2D(Collider2D* o) { Write(*this, "trigger-enter", o, {}); }
void ContactLogger::OnTriggerExit2D(Collider2D* o) { Write(*this, "trigger-exit", o, {}); }
void ContactLogger::OnCollisionEnter2D(const Collision2D& c) {
  Write(*this, "collision-enter", c.collider, c.normal());
}
void ContactLogger::OnCollisionExit2D(const Collision2D& c) { Write(*this, "collision-exit", c.collider, c.normal()); }

}  // namespace engine
