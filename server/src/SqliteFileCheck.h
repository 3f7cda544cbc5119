// The in-process service's look at its database file before it opens it:
// a file that is no database, or a damaged one, is moved aside (with its
// WAL, shared-memory and journal companions) so that a new database can
// start in its place, as the game's own store does with its file. A file
// that is busy, read-only or failing I/O may be healthy and is left alone.
// Only the game's in-process service does this: a server's database is
// never set aside behind its operators' backs.
#pragma once

#include <string>

namespace zupi::backend {

struct SqliteFileCheck {
  enum class Verdict { kUsable, kDamaged, kLeftAlone };
  Verdict verdict = Verdict::kUsable;
  std::string why;  // SQLite's words, when not usable
};

// A missing file is usable (the database is created on opening).
SqliteFileCheck CheckSqliteFile(const std::string& path);
// Renames the file and its companions to <path>.corrupt-<unix time> (a
// number added when that is taken); false with the reason when it cannot.
bool MoveSqliteFileAside(const std::string& path, std::string& aside, std::string& why);

}  // namespace zupi::backend
