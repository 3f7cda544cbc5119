/*
 * Turns a recorded run into a compact byte string and back, and stores that string in a file.
 * ReplayWriter takes frames one at a time and keeps them already encoded; Bytes then puts the
 * header in front and the last repeat count and a checksum behind. DecodeReplay checks the
 * checksum first, then reads the same fields in the same order. The fields carry no tags, so each
 * write helper and its read counterpart must change together. Both directions also carry the last
 * frame time and tilt along, since those are stored as differences.
 */
#include "platform/replay/Replay.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/BitCast.h"

namespace engine {
namespace {

// Listed as single characters, so there is no terminating zero and sizeof gives 3, the length that
// is compared and skipped when reading.
constexpr char kMagic[] = {'Z', 'R', 'P'};
// 2 added the session's start (clocks, random sequence, ad network); 1 is still read.
constexpr uint8_t kFormat = 2;
// About four and a half hours at 60 frames a second: more is not a run, and
// a made-up count must not make the reader allocate without bound.
constexpr uint64_t kMaxFrames = uint64_t{1} << 20;

// What changed from the frame before; a frame with none of these repeats it.
enum : uint8_t {
  kDt = 1,
  kTilt = 2,
  kTouches = 4,
  kKeys = 8,
  kButtons = 16,
  kPresses = 32,
  // The sum of the bits above. ReadFrame refuses a frame with any other bit, so a new flag has to
  // be counted in here too.
  kAllFlags = 63,
};

// 32-bit FNV-1a over the first n bytes. The cast to uint8_t keeps bytes from 0x80 up from being
// sign-extended where char is signed, which would give another sum.
uint32_t Checksum(const std::string& bytes, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(bytes[i])) * 16777619u;
  return h;
}

class Writer {
 public:
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02.
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      out_ += static_cast<char>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    out_ += static_cast<char>(v);
  }
  // Zigzag: the sign moves to the lowest bit, so small values of either sign stay short. 0, -1, 1,
  // -2 become 0, 1, 2, 3.
  void Signed(int64_t v) { Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  void Byte(uint8_t b) { out_ += static_cast<char>(b); }
  void Text(const std::string& s) {
    Varint(s.size());
    out_ += s;
  }
  // Lowest byte first, whatever the machine's own byte order.
  void Fixed32(uint32_t v) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Fixed64(uint64_t v) {
    Fixed32(static_cast<uint32_t>(v));
    Fixed32(static_cast<uint32_t>(v >> 32));
  }
  void Float(float v) { Fixed32(BitCast<uint32_t>(v)); }
  void Double(double v) { Fixed64(BitCast<uint64_t>(v)); }
  // A float as the difference of its bits to the last one of its kind:
  // a steady or slowly moving value costs a byte or two.
  void FloatDelta(float v, float& last) {
    // Subtracted in 64 bits, because the difference of two 32-bit patterns may not fit in 32.
    // Neighbouring floats differ by 1, which takes one byte.
    Signed(static_cast<int64_t>(BitCast<int32_t>(v)) - BitCast<int32_t>(last));
    last = v;
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  // Holds a reference, so the string must outlive the reader. `end` may lie before the string's
  // end, which is how the checksum is kept out of the body.
  Reader(const std::string& in, size_t end) : in_(in), end_(end) {}
  // Once false it stays false, and reads past the end give 0, so a caller can read many fields and
  // ask once afterwards.
  bool ok() const { return ok_; }
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = Byte();
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    // Ten bytes were read and the last still announced another, which no 64-bit value needs.
    ok_ = false;
    return 0;
  }
  int64_t Signed() {
    uint64_t z = Varint();
    return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
  }
  uint8_t Byte() {
    if (pos_ >= end_) {
      ok_ = false;
      return 0;
    }
    return static_cast<uint8_t>(in_[pos_++]);
  }
  std::string Text() {
    uint64_t n = Varint();
    // Compared with what is left rather than as pos_ + n, which a huge n could wrap around.
    if (!ok_ || n > end_ - pos_) {
      ok_ = false;
      return {};
    }
    std::string s = in_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  uint32_t Fixed32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return v;
  }
  uint64_t Fixed64() {
    // Read in a statement of its own: the operands of | have no fixed order of evaluation, and the
    // low half comes first in the bytes.
    const uint64_t low = Fixed32();
    return low | (static_cast<uint64_t>(Fixed32()) << 32);
  }
  float Float() { return BitCast<float>(Fixed32()); }
  double Double() { return BitCast<double>(Fixed64()); }
  float FloatDelta(float& last) {
    last = BitCast<float>(static_cast<int32_t>(BitCast<int32_t>(last) + Signed()));
    return last;
  }
  // A count of things each at least `minBytes` long, refused if the rest cannot hold them.
  size_t Count(size_t minBytes) {
    // Dividing avoids the overflow that n * minBytes could have. With 25 bytes left and 10 per
    // item, at most 2 are accepted; a refused count comes back as 0, so the caller's resize stays
    // small.
    uint64_t n = Varint();
    if (n > (end_ - pos_) / minBytes) ok_ = false;
    return ok_ ? static_cast<size_t>(n) : 0;
  }
  bool AtEnd() const { return pos_ == end_; }
  // Does not look at the end: the caller must know that n bytes are there.
  void Skip(size_t n) { pos_ += n; }

 private:
  const std::string& in_;
  size_t end_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Compares bits, not values, so 0 and -0 count as different and a NaN equals itself. Touches,
// keys, buttons and presses are events: a frame with any of them is written out even if the one
// before had the same. A result of 0 lets the frame join a run of repeats.
uint8_t Changes(const ReplayFrame& f, float lastDt, float lastTilt) {
  uint8_t c = 0;
  if (BitCast<uint32_t>(f.dt) != BitCast<uint32_t>(lastDt)) c |= kDt;
  if (BitCast<uint32_t>(f.input.tilt) != BitCast<uint32_t>(lastTilt)) c |= kTilt;
  if (!f.input.touches.empty()) c |= kTouches;
  if (!f.input.keys.empty()) c |= kKeys;
  if (!f.input.buttons.empty()) c |= kButtons;
  if (!f.input.presses.empty()) c |= kPresses;
  return c;
}

void WriteKeys(Writer& w, const std::vector<FrameInput::KeyEvent>& keys) {
  w.Varint(keys.size());
  // The lowest bit says whether the key went down: key 13 pressed is stored as 27, released as 26.
  for (const auto& k : keys) w.Varint((static_cast<uint64_t>(k.key) << 1) | (k.down ? 1 : 0));
}

void ReadKeys(Reader& r, std::vector<FrameInput::KeyEvent>& keys) {
  keys.resize(r.Count(1));
  for (auto& k : keys) {
    uint64_t v = r.Varint();
    k.key = static_cast<uint8_t>(v >> 1);
    k.down = v & 1;
  }
}

// `changes` must come from Changes with these same last values; they move on only when their flag
// is set.
void WriteFrame(Writer& w, const ReplayFrame& f, uint8_t changes, float& lastDt, float& lastTilt) {
  w.Byte(changes);
  if (changes & kDt) w.FloatDelta(f.dt, lastDt);
  if (changes & kTilt) w.FloatDelta(f.input.tilt, lastTilt);
  if (changes & kTouches) {
    w.Varint(f.input.touches.size());
    for (const auto& t : f.input.touches) {
      w.Byte(t.phase);
      w.Byte(t.finger);
      w.Fixed32(BitCast<uint32_t>(t.position.x));
      w.Fixed32(BitCast<uint32_t>(t.position.y));
    }
  }
  if (changes & kKeys) WriteKeys(w, f.input.keys);
  if (changes & kButtons) WriteKeys(w, f.input.buttons);
  if (changes & kPresses) {
    w.Varint(f.input.presses.size());
    for (const auto& p : f.input.presses) w.Text(p);
  }
}

bool ReadFrame(Reader& r, ReplayFrame& f, float& lastDt, float& lastTilt) {
  uint8_t changes = r.Byte();
  if (changes & ~kAllFlags) return false;
  f.dt = (changes & kDt) ? r.FloatDelta(lastDt) : lastDt;
  f.input.tilt = (changes & kTilt) ? r.FloatDelta(lastTilt) : lastTilt;
  if (changes & kTouches) {
    // A touch takes 10 bytes: phase, finger and two 4-byte coordinates.
    f.input.touches.resize(r.Count(10));
    for (auto& t : f.input.touches) {
      t.phase = r.Byte();
      t.finger = r.Byte();
      t.position.x = BitCast<float>(r.Fixed32());
      t.position.y = BitCast<float>(r.Fixed32());
    }
  }
  if (changes & kKeys) ReadKeys(r, f.input.keys);
  if (changes & kButtons) ReadKeys(r, f.input.buttons);
  if (changes & kPresses) {
    f.input.presses.resize(r.Count(1));
    for (auto& p : f.input.presses) p = r.Text();
  }
  return r.ok();
}

// Exact bits: the run's play continues from these very values.
void WriteSessionStart(Writer& w, const Replay& r) {
  const TimeState& c = r.clocks;
  w.Double(c.time);
  w.Double(c.unscaledTime);
  w.Float(c.deltaTime);
  w.Float(c.unscaledDeltaTime);
  w.Float(c.fixedDeltaTime);
  w.Float(c.timeScale);
  w.Float(c.maximumDeltaTime);
  w.Double(c.fixedAccumulator);
  w.Varint(c.frameCount);
  const Random::Place& p = r.random;
  for (uint32_t word : p.words) w.Fixed32(word);
  w.Byte(static_cast<uint8_t>((p.forced ? 1 : 0) | (p.derived ? 2 : 0)));
  w.Varint(p.forcedSeed);
  w.Varint(p.lastSeed);
  w.Varint(p.derivedCount);
  w.Text(r.adState);
}

// Has no result of its own: a short input leaves zeros and clears r.ok(), which DecodeReplay
// checks after the header.
void ReadSessionStart(Reader& r, Replay& rp) {
  TimeState& c = rp.clocks;
  c.time = r.Double();
  c.unscaledTime = r.Double();
  c.deltaTime = r.Float();
  c.unscaledDeltaTime = r.Float();
  c.fixedDeltaTime = r.Float();
  c.timeScale = r.Float();
  c.maximumDeltaTime = r.Float();
  c.fixedAccumulator = r.Double();
  c.frameCount = r.Varint();
  Random::Place& p = rp.random;
  for (uint32_t& word : p.words) word = r.Fixed32();
  const uint8_t flags = r.Byte();
  p.forced = flags & 1;
  p.derived = flags & 2;
  p.forcedSeed = static_cast<uint32_t>(r.Varint());
  p.lastSeed = static_cast<uint32_t>(r.Varint());
  p.derivedCount = static_cast<uint32_t>(r.Varint());
  rp.adState = r.Text();
}

// The frame count is passed in because ReplayWriter does not need the header's own `frames` to be
// filled.
void WriteHeader(Writer& w, const Replay& r, size_t frameCount) {
  for (char c : kMagic) w.Byte(static_cast<uint8_t>(c));
  w.Byte(kFormat);
  w.Text(r.version);
  w.Text(r.scene);
  w.Varint(r.seed);
  w.Byte(r.seedsDerived ? 1 : 0);
  w.Varint(static_cast<uint64_t>(r.screenWidth));
  w.Varint(static_cast<uint64_t>(r.screenHeight));
  w.Text(r.adSettings);
  w.Text(r.startState);
  w.Text(r.outcome);
  w.Byte(r.midSession ? 1 : 0);
  if (r.midSession) WriteSessionStart(w, r);
  w.Varint(frameCount);
}

}  // namespace

double Replay::Seconds() const {
  double t = 0;
  for (const auto& f : frames) t += f.dt;
  return t;
}

const char* Replay::CurrentVersion() { return ZUPI_APP_VERSION; }

// An empty result means playable; the version must match exactly.
std::string Replay::WhyNotPlayable(const Replay& r) {
  if (r.version == CurrentVersion()) return "";
  return "it was recorded by version " + r.version + " and this is " + CurrentVersion();
}

// A frame without changes only raises run_ and adds no bytes. The next changed frame is preceded
// by that count, even when it is 0. The last values must start at 0, as they do in DecodeReplay.
void ReplayWriter::Add(const ReplayFrame& f) {
  ++count_;
  const uint8_t changes = Changes(f, lastDt_, lastTilt_);
  if (!changes) {
    ++run_;
    return;
  }
  Writer w;
  w.Varint(run_);
  run_ = 0;
  WriteFrame(w, f, changes, lastDt_, lastTilt_);
  frames_ += w.bytes();
}

// Changes nothing in the writer: the open run is written to the result only, so frames can still
// be added afterwards and Bytes called again.
std::string ReplayWriter::Bytes(const Replay& header) const {
  Writer w;
  WriteHeader(w, header, count_);
  w.bytes() += frames_;
  w.Varint(run_);
  w.Fixed32(Checksum(w.bytes(), w.bytes().size()));
  return std::move(w.bytes());
}

std::string EncodeReplay(const Replay& r) {
  ReplayWriter w;
  for (const ReplayFrame& f : r.frames) w.Add(f);
  return w.Bytes(r);
}

// Fills a local replay and moves it to `out` at the very end, so on failure `out` keeps what it
// had and only `error` is set.
bool DecodeReplay(const std::string& bytes, Replay& out, std::string& error) {
  auto fail = [&](const char* why) {
    error = why;
    return false;
  };
  // The 5 are the format byte and the 4 bytes of checksum; the subtraction and skips below rely on
  // this length.
  if (bytes.size() < sizeof(kMagic) + 5 || bytes.compare(0, sizeof(kMagic), kMagic, sizeof(kMagic)) != 0)
    return fail("not a replay file");
  const size_t body = bytes.size() - 4;
  Reader tail(bytes, bytes.size());
  tail.Skip(body);
  if (tail.Fixed32() != Checksum(bytes, body)) return fail("the file is damaged (its checksum does not match)");
  Reader r(bytes, body);
  r.Skip(sizeof(kMagic));
  const uint8_t format = r.Byte();
  if (format != kFormat && format != 1) return fail("a replay format this build does not read");
  Replay rp;
  rp.version = r.Text();
  rp.scene = r.Text();
  rp.seed = static_cast<uint32_t>(r.Varint());
  rp.seedsDerived = r.Byte() == 1;
  rp.screenWidth = static_cast<int>(r.Varint());
  rp.screenHeight = static_cast<int>(r.Varint());
  rp.adSettings = r.Text();
  rp.startState = r.Text();
  rp.outcome = r.Text();
  // Format 1 has no such byte, so its replays keep the defaults of these fields.
  if (format >= 2) {
    rp.midSession = r.Byte() == 1;
    if (rp.midSession) ReadSessionStart(r, rp);
  }
  const uint64_t count = r.Varint();
  if (!r.ok() || count > kMaxFrames) return fail("the replay's header is cut short");
  float lastDt = 0, lastTilt = 0;
  // Each changed frame follows the count of repeats before it; a last count closes the list.
  while (r.ok()) {
    uint64_t run = r.Varint();
    // The size never exceeds count here, so the subtraction cannot wrap. Four frames stored as run
    // 0, frame, run 2, frame, run 0 grow the list to 1, 3 and 4, and the closing 0 ends the loop.
    if (!r.ok() || run > count - rp.frames.size()) return fail("the replay's frames do not add up");
    ReplayFrame repeat;
    repeat.dt = lastDt;
    repeat.input.tilt = lastTilt;
    rp.frames.insert(rp.frames.end(), run, repeat);
    if (rp.frames.size() == count) break;
    ReplayFrame f;
    if (!ReadFrame(r, f, lastDt, lastTilt)) return fail("a frame of the replay is damaged");
    rp.frames.push_back(std::move(f));
  }
  if (!r.ok() || rp.frames.size() != count) return fail("the replay is cut short");
  if (!r.AtEnd()) return fail("the replay has bytes after its last frame");
  out = std::move(rp);
  error.clear();
  return true;
}

bool SaveReplay(const Replay& r, const std::string& file, std::string& error) {
  return WriteReplayFile(EncodeReplay(r), file, error);
}

// Writes beside the target and renames at the end, so a failed write leaves an existing file under
// the final name as it was.
bool WriteReplayFile(const std::string& bytes, const std::string& file, std::string& error) {
  const std::string tmp = file + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closed before the test, since buffered bytes may fail to reach the disk only now. The test
    // also catches a file that did not open.
    out.close();
    if (!out) {
      error = "cannot write " + tmp;
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), file.c_str()) != 0) {
    error = "cannot rename " + tmp + " to " + file;
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool LoadReplay(const std::string& file, Replay& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!DecodeReplay(ss.str(), out, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

// Base64 with padding: three bytes become four characters, and a single byte 0x4D becomes "TQ==".
std::string ReplayAsText(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // n bytes fill n + 1 characters; the rest of the group is padding.
    for (size_t k = 0; k < 4; ++k) text.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=');
  }
  return text;
}

}  // namespace engine
