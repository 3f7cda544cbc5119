/*
 * Turns label markup into a flat list of runs, each with one style. ParseRichText cuts the string
 * at angle brackets, SplitTag breaks a tag into name, value and attributes, and Parser keeps the
 * open styles and stamps them on the runs it adds. A tag that Apply refuses goes back in as
 * ordinary text, so a refusal must leave the parser's state unchanged. Colours and sizes have a
 * stack each, bold and italic a counter each, which is why tags may close in any order.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which the bytes of UTF-8 text can be where char is
  // signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Unquote(std::string s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

bool ParseInt(const std::string& s, int& out) {
  // strtol stops at once on an empty string, which would pass the check below as a valid 0.
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // Trailing characters refuse the whole value and leave out untouched; Sprite relies on this to
  // tell an asset name from an index.
  if (*end) return false;
  out = static_cast<int>(v);
  return true;
}

// A tag split into its name, its "=value" and its other attributes.
struct Tag {
  bool closing = false;
  std::string name;
  std::string value;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// For sprite="ZupiEmoji" index=1 the name is sprite, the value ZupiEmoji, and the one attribute is
// index with 1. Names and keys are lowercased, values keep their case.
Tag SplitTag(const std::string& body) {
  Tag t;
  size_t i = 0;
  if (i < body.size() && body[i] == '/') {
    t.closing = true;
    ++i;
  }
  while (i < body.size() && std::isalpha(static_cast<unsigned char>(body[i]))) t.name += body[i++];
  t.name = Lower(t.name);
  auto readValue = [&] {
    std::string v;
    if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
      char q = body[i];
      size_t end = body.find(q, i + 1);
      if (end == std::string::npos) end = body.size() - 1;
      v = body.substr(i, end - i + 1);
      i = end + 1;
    } else {
      while (i < body.size() && body[i] != ' ') v += body[i++];
    }
    return Unquote(v);
  };
  if (i < body.size() && body[i] == '=') {
    ++i;
    t.value = readValue();
  }
  // Each round uses up at least one character, even for a bare equals sign, so malformed input
  // cannot hang the loop. A self-closed br/ becomes br with an attribute / that Apply ignores.
  while (i < body.size()) {
    while (i < body.size() && body[i] == ' ') ++i;
    std::string key;
    while (i < body.size() && body[i] != '=' && body[i] != ' ') key += body[i++];
    std::string value;
    if (i < body.size() && body[i] == '=') {
      ++i;
      value = readValue();
    }
    if (!key.empty()) t.attributes.push_back({Lower(key), value});
  }
  return t;
}

class Parser {
 public:
  std::vector<TextRun> runs;

  void Text(const std::string& s) {
    for (char c : s) {
      if (c == '\n') {
        Push(TextRun::Kind::LineBreak);
        continue;
      }
      if (c == '\r') continue;
      // A run is opened only once there is a character to hold, so an empty pair of bold tags
      // between two letters still leaves them in one run.
      if (runs.empty() || runs.back().kind != TextRun::Kind::Text || !SameStyle(runs.back())) Push(TextRun::Kind::Text);
      runs.back().text += c;
    }
  }

  // Applies a tag; false when it is not one this markup knows.
  bool Apply(const Tag& t) {
    if (t.name == "b") return Depth(bold_, t.closing);
    if (t.name == "i") return Depth(italic_, t.closing);
    if (t.name == "br" && !t.closing) {
      Push(TextRun::Kind::LineBreak);
      return true;
    }
    if (t.name == "color") return Color(t);
    if (t.name == "size") return Size(t);
    if (t.name == "sprite" && !t.closing) return Sprite(t);
    return false;
  }

 private:
  struct SizeState {
    float size;
    float scale;
  };

  // The probe borrows the run's text, so the comparison comes down to style alone. A style field
  // added to TextRun must also be set in Styled, or runs that carry it would never match.
  bool SameStyle(const TextRun& r) const {
    TextRun probe = Styled(TextRun::Kind::Text);
    probe.text = r.text;
    return probe == r;
  }
  TextRun Styled(TextRun::Kind kind) const {
    TextRun r;
    r.kind = kind;
    if (!colors_.empty()) r.color = colors_.back();
    r.bold = bold_ > 0;
    r.italic = italic_ > 0;
    if (!sizes_.empty()) {
      r.size = sizes_.back().size;
      r.sizeScale = sizes_.back().scale;
    }
    return r;
  }
  void Push(TextRun::Kind kind) { runs.push_back(Styled(kind)); }

  static bool Depth(int& depth, bool closing) {
    if (closing) {
      // A surplus closing tag is swallowed but must not take the counter below 0, or the next
      // opening tag would have no effect.
      if (depth > 0) --depth;
    } else
      ++depth;
    return true;
  }
  bool Color(const Tag& t) {
    if (t.closing) {
      if (!colors_.empty()) colors_.pop_back();
      return true;
    }
    auto c = ParseMarkupColor(t.value);
    if (!c) return false;
    colors_.push_back(*c);
    return true;
  }
  bool Size(const Tag& t) {
    if (t.closing) {
      if (!sizes_.empty()) sizes_.pop_back();
      return true;
    }
    std::string v = t.value;
    // Starts from the enclosing size so that percentages multiply: 150% inside 40 gives size 40
    // with scale 1.5, and 50% inside that gives 0.75. An absolute size starts over at scale 1.
    SizeState s = sizes_.empty() ? SizeState{0, 1} : sizes_.back();
    char* end = nullptr;
    float n = std::strtof(v.c_str(), &end);
    if (v.empty() || end == v.c_str()) return false;
    std::string unit = end;
    if (unit == "%") {
      s.scale *= n / 100.f;
    } else if (unit.empty() || unit == "px") {
      s.size = n;
      s.scale = 1;
    } else
      return false;
    sizes_.push_back(s);
    return true;
  }
  bool Sprite(const Tag& t) {
    TextRun r = Styled(TextRun::Kind::Sprite);
    int index = -1;
    // A value that is not a number names the asset; an empty one leaves the default asset.
    if (!ParseInt(t.value, index)) r.spriteAsset = t.value;
    for (const auto& [k, v] : t.attributes) {
      if (k == "index" && !ParseInt(v, index)) return false;
      if (k == "name") r.spriteAsset = v;
    }
    // With no index from the value or the attributes the tag is refused, before any run is added.
    if (index < 0) return false;
    r.spriteIndex = index;
    runs.push_back(r);
    return true;
  }

  // The qualifier is needed because the member function Color hides the type inside this class.
  std::vector<engine::Color> colors_;
  std::vector<SizeState> sizes_;
  int bold_ = 0, italic_ = 0;
};

}  // namespace

std::optional<Color> ParseMarkupColor(const std::string& value) {
  std::string v = Lower(value);
  if (!v.empty() && v[0] == '#') {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    for (size_t i = 1; i < v.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return std::nullopt;
    return Color::FromHex(v);
  }
  struct Named {
    const char* name;
    engine::Color c;
  };
  static const Named kNames[] = {
      {"white", {1, 1, 1}},         {"black", {0, 0, 0}},
      {"red", {1, 0, 0}},           {"green", {0, 1, 0}},
      {"blue", {0, 0, 1}},          {"yellow", {1, 0.92f, 0.016f}},
      {"orange", {1, 0.5f, 0}},     {"purple", {0.63f, 0.13f, 0.94f}},
      {"grey", {0.5f, 0.5f, 0.5f}},
  };
  for (const auto& n : kNames)
    if (v == n.name) return n.c;
  return std::nullopt;
}

std::vector<TextRun> ParseRichText(const std::string& markup, bool richText) {
  Parser p;
  if (!richText) {
    p.Text(markup);
    return p.runs;
  }
  size_t i = 0;
  while (i < markup.size()) {
    size_t open = markup.find('<', i);
    if (open == std::string::npos) {
      p.Text(markup.substr(i));
      break;
    }
    p.Text(markup.substr(i, open - i));
    size_t close = markup.find('>', open + 1);
    size_t nextOpen = markup.find('<', open + 1);
    // An opening bracket is plain text when no closing one follows or another opening one comes
    // first. Scanning resumes right after it, so in "a < b" followed by a bold tag the tag still
    // works.
    if (close == std::string::npos || (nextOpen != std::string::npos && nextOpen < close)) {
      p.Text("<");
      i = open + 1;
      continue;
    }
    std::string body = markup.substr(open + 1, close - open - 1);
    if (!p.Apply(SplitTag(body))) p.Text(markup.substr(open, close - open + 1));
    i = close + 1;
  }
  return p.runs;
}

std::string StripRichText(const std::string& markup) {
  std::string out;
  for (const TextRun& r : ParseRichText(markup)) {
    if (r.kind == TextRun::Kind::Text)
      out += r.text;
    else if (r.kind == TextRun::Kind::LineBreak)
      out += '\n';
  }
  return out;
}

}  // namespace engine
