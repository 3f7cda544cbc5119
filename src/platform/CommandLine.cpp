/*
 * Turns the program's arguments into one CommandLine value in a single pass from left to right,
 * and holds the help text. Parse compares each argument with the known options, and small helpers
 * inside it take an option's value from the argument after it and check times. Trouble is reported
 * through the error field, not by printing or exiting, and the first error ends the pass. The
 * clash of --replay with other input is checked after the pass, so the order of those options does
 * not matter.
 */
#include "platform/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace engine {

// The text is not tied to Parse: an option added there must be written here too, and the default
// scene quoted here is really set by the field initialiser in CommandLine.
const char* CommandLine::Usage() {
  return "usage: zupi [options]\n"
         "  --headless            no window and no sound; fixed 1/60 s frames as fast as possible\n"
         "  --scene NAME          start in this scene (default MainMenu)\n"
         "  --seconds T           quit after T seconds of play\n"
         "  --seed N              random seed, 0 to 4294967295 (replaces the clock-derived one)\n"
         "  --input-script FILE   replay timed inputs (JSON lines)\n"
         "  --screenshot FILE --at T   write the frame at game time T as PNG (repeatable)\n"
         "  --autoplay            let the demo player play\n"
         "  --autoplay-keys       let the demo player play with the arrow keys\n"
         "  --autoplay-continue decline|watch|leave   how the demo player answers the continue offer\n"
         "                        (leave: not at all, for an input script or a player to answer)\n"
         "                        (default decline; watch plays the video and goes on)\n"
         "  --draw-all            headless: draw every frame, not only screenshots (benchmarks)\n"
         "  --summary FILE        write a JSON summary of the run at exit\n"
         "  --record FILE         write the replay of the play (its start and every frame's input) at exit\n"
         "  --replay FILE         play a recorded replay exactly, in its scene and seed, then quit\n"
         "                        (without --data-dir: on a scratch profile, left as it was)\n"
         "  --replay-from FRAME   in a window, reach that frame of the replay at once, then show it\n"
         "  --trace-hash FILE     write hashes of the hero, the platforms, the score and the random\n"
         "                        sequence, one line per frame (to compare two runs of a seed)\n"
         "  --log FILE            also write the debug log to FILE\n"
         "  --quiet               write no log on stderr\n"
         "  --data-dir DIR        keep the saved profile in DIR\n"
         "  --assets DIR          read the game's assets from DIR\n"
         "  --backend URL         use the game server at URL (host:port) instead of the built-in\n"
         "                        service; remembered for later starts, \"--backend local\" forgets it\n"
         "  --ads SETTINGS        the house ad network: fill=0..1,delay=S,init=S,length=S,skip=S,\n"
         "                        show=ok|fail|unknown,initfail=0|1 (default fill=1,delay=0.5,length=6,skip=3)\n"
         "  --realtime            headless: keep to real time (60 frames a second), e.g. against a server\n"
         "  --dump-store          print the saved key-value store as JSON and exit\n"
         "  --export-audio DIR    write every sound and music clip as WAV into DIR and exit\n";
}

CommandLine CommandLine::Parse(int argc, char** argv) {
  CommandLine c;
  // The file of a --screenshot still waiting for its --at; empty when none is waiting.
  std::string pendingShot;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        c.error = a + " needs " + what;
        return {};
      }
      // Moving i on keeps the loop from reading the value as an option. Whatever follows is taken,
      // even with a leading dash: "--log --quiet" logs to a file named --quiet.
      return argv[++i];
    };
    // Times are finite and not negative: "nan" or "inf" would run for ever.
    auto time = [&](const char* what) -> double {
      std::string v = value(what);
      // A missing value has already set its own message, which the check below would replace.
      if (!c.error.empty()) return 0;
      char* end = nullptr;
      errno = 0;
      double d = std::strtod(v.c_str(), &end);
      // *end catches trailing text, as in "5s", and errno catches 1e999. The empty string needs
      // its own test: strtod reads nothing, leaves end at the terminator and returns 0.
      if (v.empty() || *end || errno == ERANGE || !std::isfinite(d) || d < 0)
        c.error = a + " needs " + what + " (a finite number, 0 or more), got '" + v + "'";
      return d;
    };
    if (a == "--headless")
      c.headless = true;
    else if (a == "--scene")
      c.scene = value("a scene name");
    else if (a == "--seconds")
      c.seconds = time("a number of seconds");
    else if (a == "--seed") {
      std::string v = value("a seed");
      if (!c.error.empty()) break;
      // Digits only: no sign, exponent or fraction, and it must fit the generator's 32 bits.
      char* end = nullptr;
      // strtoull sets errno on overflow but does not clear it, so an old ERANGE would refuse a
      // good seed.
      errno = 0;
      unsigned long long s = std::strtoull(v.c_str(), &end, 10);
      // strtoull itself skips blanks and takes a sign, turning -1 into a huge value, so the first
      // character must be a digit. 4294967295 passes, 4294967296 is above the maximum, and 1e3
      // stops at the e.
      if (v.empty() || !std::isdigit(static_cast<unsigned char>(v[0])) || *end || errno == ERANGE ||
          s > std::numeric_limits<uint32_t>::max())
        c.error = "--seed needs a whole number from 0 to " + std::to_string(std::numeric_limits<uint32_t>::max()) +
                  ", got '" + v + "'";
      else
        c.seed = static_cast<uint32_t>(s);
    } else if (a == "--quiet")
      c.quiet = true;
    else if (a == "--log")
      c.logFile = value("a file");
    else if (a == "--data-dir")
      c.dataDir = value("a folder");
    else if (a == "--assets")
      c.assetsDir = value("a folder");
    else if (a == "--dump-store")
      c.dumpStore = true;
    else if (a == "--export-audio")
      c.exportAudioDir = value("a folder");
    else if (a == "--input-script")
      c.inputScript = value("a file");
    else if (a == "--screenshot")
      pendingShot = value("a file");
    else if (a == "--at") {
      // Each --at uses up the waiting file, so a second --at after one --screenshot is an error;
      // several pictures need the pair repeated.
      double t = time("a time in seconds");
      if (pendingShot.empty()) c.error = "--at must follow --screenshot FILE";
      c.screenshots.emplace_back(pendingShot, t);
      pendingShot.clear();
    } else if (a == "--summary")
      c.summaryFile = value("a file");
    else if (a == "--autoplay")
      c.autoplay = true;
    else if (a == "--autoplay-keys")
      c.autoplay = c.autoplayKeys = true;
    else if (a == "--autoplay-continue") {
      // "decline" leaves both flags as they are, so it does not undo an earlier "watch". None of
      // the answers turns the demo player on.
      std::string v = value("decline, watch or leave");
      if (v == "watch")
        c.autoplayWatchesVideo = true;
      else if (v == "leave")
        c.autoplayLeavesOffer = true;
      else if (v != "decline" && c.error.empty())
        c.error = "--autoplay-continue needs decline, watch or leave, got '" + v + "'";
    } else if (a == "--record")
      c.recordFile = value("a file");
    else if (a == "--replay")
      c.replayFile = value("a replay file");
    else if (a == "--replay-from")
      c.replayFrom = static_cast<uint64_t>(time("a frame number"));
    else if (a == "--trace-hash")
      c.traceHashFile = value("a file");
    else if (a == "--draw-all")
      c.drawAll = true;
    else if (a == "--realtime")
      c.realtime = true;
    else if (a == "--ads")
      c.adSettings = value("ad settings");
    else if (a == "--backend")
      c.backendUrl = value("a URL");
    else if (a == "--help" || a == "-h")
      c.help = true;
    else
      c.error = "unknown option " + a;
    // Options before the error keep their effect in the result and later ones are not read, so a
    // --help after a bad option goes unseen.
    if (!c.error.empty()) break;
  }
  // A last --screenshot without --at gets game time 0.
  if (c.error.empty() && !pendingShot.empty()) c.screenshots.emplace_back(pendingShot, 0.0);
  // --autoplay-keys is refused as well, because it also sets autoplay; --autoplay-continue alone
  // passes.
  if (c.error.empty() && !c.replayFile.empty() && (c.autoplay || !c.inputScript.empty()))
    c.error = "--replay plays the recorded input: it takes no --autoplay or --input-script";
  return c;
}

}  // namespace engine
