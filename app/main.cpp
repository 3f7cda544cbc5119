// zupi: the game's executable. Parses the command line, starts the engine
// and runs the first scene.
#include <cstdio>

#include "platform/App.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
  engine::CommandLine cl = engine::CommandLine::Parse(argc, argv);
  if (cl.help) {
    std::fputs(engine::CommandLine::Usage(), stdout);
    return 0;
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "zupi: %s\n%s", cl.error.c_str(), engine::CommandLine::Usage());
    return 2;
  }
  return engine::RunApp(cl);
}
