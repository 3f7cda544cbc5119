/*
 * Moves the persistent profile between static fields and a key-value store through one table. Each
 * row of kKeys ties a key to a field by plain functions, and overload resolution on the field's
 * type picks the Read or Write that fits it. Loading, saving and resetting are one walk each over
 * that table. Lists travel as single strings, and their decoders drop a malformed piece and keep
 * the rest instead of failing the whole load.
 */
#include "profile/StoredProfile.h"

#include <charconv>

#include "platform/KeyValueStore.h"

namespace zupi {
namespace {

using Store = engine::KeyValueStore;

// True only when the whole text is one decimal int: "12" gives 12, while "12a", " 12", "+12" and a
// number too large for int give false. For "12a" out has already become 12, so callers use it only
// on true.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// Empty pieces are kept: "1;;2" gives "1", "" and "2", and an empty text gives one empty piece, so
// each decoder has to cope with those.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// ---- one field type each: how it is read from and written to the store ----

void Read(const Store& s, const char* key, bool& v) { v = s.GetInt(key) != 0; }
void Write(Store& s, const char* key, bool v) { s.SetInt(key, v ? 1 : 0); }

void Read(const Store& s, const char* key, int& v) { v = static_cast<int>(s.GetInt(key)); }
void Write(Store& s, const char* key, int v) { s.SetInt(key, v); }

void Read(const Store& s, const char* key, int64_t& v) { v = s.GetInt(key); }
void Write(Store& s, const char* key, int64_t v) { s.SetInt(key, v); }

// A load gives v a value even when the key is absent, so none marks a name that no load has
// filled.
void Read(const Store& s, const char* key, std::optional<std::string>& v) { v = s.GetString(key); }
void Write(Store& s, const char* key, const std::optional<std::string>& v) {
  if (v) s.SetString(key, *v);
}

void Read(const Store& s, const char* key, std::vector<WorldLevelStars>& v) {
  v = StoredProfile::DecodeLevels(s.GetString(key));
}
void Write(Store& s, const char* key, const std::vector<WorldLevelStars>& v) {
  s.SetString(key, StoredProfile::EncodeLevels(v));
}

void Read(const Store& s, const char* key, LogrosRecord& v) { v = LogrosRecord::Decode(s.GetString(key)); }
void Write(Store& s, const char* key, const LogrosRecord& v) { s.SetString(key, v.Encode()); }

// This type has no Write here, so a field of it belongs in a ReadOnly row.
void Read(const Store& s, const char* key, std::vector<int>& v) { v = StoredProfile::DecodeHats(s.GetString(key)); }

void Read(const Store& s, const char* key, std::vector<std::string>& v) {
  v = StoredProfile::DecodeItemIds(s.GetString(key));
}
void Write(Store& s, const char* key, const std::vector<std::string>& v) {
  s.SetString(key, StoredProfile::EncodeItemIds(v));
}

// ---- the key table ----

struct StoredKey {
  const char* key;
  void (*read)(const Store&, const char* key);
  void (*write)(Store&, const char* key);  // none: read at load only
  void (*reset)();
};

// The field's address is a template argument, so the lambdas capture nothing and convert to the
// plain function pointers of StoredKey. The reset assigns {}, which means 0, false, none or empty
// by type.
template <auto* Field>
StoredKey Kept(const char* key) {
  return {key, [](const Store& s, const char* k) { Read(s, k, *Field); },
          [](Store& s, const char* k) { Write(s, k, *Field); }, [] { *Field = {}; }};
}

template <auto* Field>
StoredKey ReadOnly(const char* key) {
  return {key, [](const Store& s, const char* k) { Read(s, k, *Field); }, nullptr, [] { *Field = {}; }};
}

using P = StoredProfile;
// The order of the rows does not matter, as each touches only its own key and field.
const StoredKey kKeys[] = {
    Kept<&P::isFirstPlayOfTheDay>("isFirstPlayOfTheDay"),
    Kept<&P::numPlaysToday>("numPlaysToday"),
    Kept<&P::maxPoints>("maxPoints"),
    Kept<&P::currentPoints>("currentPoints"),
    Kept<&P::musicOn>("musicOn"),
    Kept<&P::soundFxOn>("soundFxOn"),
    Kept<&P::improvedFire>("improvedFire"),
    Kept<&P::playerSpeed>("playerSpeed"),
    Kept<&P::adventureModeOn>("adventureModeOn"),
    Kept<&P::playerName>(P::kPlayerNameKey),
    Kept<&P::currentDiamantitos>("currentDiamantitos"),
    Kept<&P::numItemsBones>("numItemsBones"),
    Kept<&P::numItemsBeans>("numItemsBeans"),
    Kept<&P::numItemsChocolat>("numItemsChocolat"),
    Kept<&P::numItemsBubble>("numItemsBubble"),
    Kept<&P::unblockedWorldLevels>("unblockedWorldLevels"),
    ReadOnly<&P::hats>("Hats"),
    Kept<&P::ownedItems>("ownedItems"),
    Kept<&P::dateTimeFirstRunVersion>("dateTimeFirstRunVersion"),
    Kept<&P::logros>("logros"),
    Kept<&P::ghostOff>("ghostOff"),
};

}  // namespace

void StoredProfile::ReadFrom(Store& s) {
  for (const StoredKey& k : kKeys) k.read(s, k.key);
}

void StoredProfile::WriteTo(Store& s) {
  // The hats row has a null write, so saving leaves its stored text as it was.
  for (const StoredKey& k : kKeys)
    if (k.write) k.write(s, k.key);
}

void StoredProfile::ResetStored() {
  for (const StoredKey& k : kKeys) k.reset();
}

// ---- encodings ----------------------------------------------------------------

std::string StoredProfile::EncodeLevels(const std::vector<WorldLevelStars>& levels) {
  std::string out;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (i) out += ";";
    out +=
        std::to_string(levels[i].world) + "," + std::to_string(levels[i].level) + "," + std::to_string(levels[i].stars);
  }
  return out;
}

// Bad entries are skipped one by one: "1,2,3;4,x,1;5,6" yields only {1,2,3}, since x is no number
// and the last piece has two fields. Fields after the third are ignored.
std::vector<WorldLevelStars> StoredProfile::DecodeLevels(const std::string& text) {
  std::vector<WorldLevelStars> out;
  if (text.empty()) return out;
  for (const std::string& piece : Split(text, ';')) {
    std::vector<std::string> f = Split(piece, ',');
    if (f.size() < 3) continue;
    WorldLevelStars e;
    if (!ParseInt(f[0], e.world) || !ParseInt(f[1], e.level) || !ParseInt(f[2], e.stars)) continue;
    out.push_back(e);
  }
  return out;
}

std::vector<int> StoredProfile::DecodeHats(const std::string& text) {
  std::vector<int> out;
  // A text of fewer than two characters counts as no hats. "3;7" gives {3, 7}, and "3;" gives {3}
  // because the empty last piece does not parse.
  if (text.size() <= 1) return out;
  for (const std::string& piece : Split(text, ';')) {
    int v;
    if (ParseInt(piece, v)) out.push_back(v);
  }
  return out;
}

// Catalog item ids are identifiers: ';' never occurs in one.
std::string StoredProfile::EncodeItemIds(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += (out.empty() ? "" : ";") + id;
  return out;
}

std::vector<std::string> StoredProfile::DecodeItemIds(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  // The pieces are temporaries owned by this loop, so each can be moved out. Empty ones are
  // dropped, so an empty id does not survive a save and load.
  for (std::string& piece : Split(text, ';'))
    if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

}  // namespace zupi
