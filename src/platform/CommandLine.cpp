#include "platform/CommandLine.h"

#include <cstdlib>

namespace engine {

const char* CommandLine::Usage() {
  return "usage: zupi [options]\n"
         "  --headless            no window and no sound; fixed 1/60 s frames as fast as possible\n"
         "  --scene NAME          start in this scene (default MainMenu)\n"
         "  --seconds T           quit after T seconds of game time\n"
         "  --seed N              random seed (replaces the clock-derived one)\n"
         "  --input-script FILE   replay timed inputs (JSON lines)\n"
         "  --screenshot FILE --at T   write the frame at game time T as PNG (repeatable)\n"
         "  --autoplay            let the demo player play\n"
         "  --autoplay-keys       let the demo player play with the arrow keys\n"
         "  --draw-all            headless: draw every frame, not only screenshots (benchmarks)\n"
         "  --summary FILE        write a JSON summary of the run at exit\n"
         "  --log FILE            also write the debug log to FILE\n"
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
  std::string pendingShot;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        c.error = a + " needs " + what;
        return {};
      }
      return argv[++i];
    };
    auto number = [&](const char* what) -> double {
      std::string v = value(what);
      char* end = nullptr;
      double d = std::strtod(v.c_str(), &end);
      if (v.empty() || *end) c.error = a + " needs " + what + ", got '" + v + "'";
      return d;
    };
    if (a == "--headless") c.headless = true;
    else if (a == "--scene") c.scene = value("a scene name");
    else if (a == "--seconds") c.seconds = number("a number of seconds");
    else if (a == "--seed") {
      double s = number("an integer seed");
      c.seed = static_cast<uint32_t>(static_cast<int64_t>(s));
    } else if (a == "--log") c.logFile = value("a file");
    else if (a == "--data-dir") c.dataDir = value("a folder");
    else if (a == "--assets") c.assetsDir = value("a folder");
    else if (a == "--dump-store") c.dumpStore = true;
    else if (a == "--export-audio") c.exportAudioDir = value("a folder");
    else if (a == "--input-script") c.inputScript = value("a file");
    else if (a == "--screenshot") pendingShot = value("a file");
    else if (a == "--at") {
      double t = number("a time");
      if (pendingShot.empty()) c.error = "--at must follow --screenshot FILE";
      c.screenshots.emplace_back(pendingShot, t);
      pendingShot.clear();
    } else if (a == "--summary") c.summaryFile = value("a file");
    else if (a == "--autoplay") c.autoplay = true;
    else if (a == "--autoplay-keys") c.autoplay = c.autoplayKeys = true;
    else if (a == "--draw-all") c.drawAll = true;
    else if (a == "--realtime") c.realtime = true;
    else if (a == "--ads") c.adSettings = value("ad settings");
    else if (a == "--backend") c.backendUrl = value("a URL");
    else if (a == "--help" || a == "-h") c.help = true;
    else c.error = "unknown option " + a;
    if (!c.error.empty()) break;
  }
  if (c.error.empty() && !pendingShot.empty()) c.screenshots.emplace_back(pendingShot, 0.0);
  return c;
}

}  // namespace engine
