// zupi: the game's executable. Parses the command line, starts the engine
// and runs the first scene.
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
  // Blocks of megabytes (a music loop's mix, large rasters) are mapped on
  // their own and given back when freed. By default the allocator raises this
  // bound to the largest block freed so far, and the next such blocks, made
  // on other threads, then stay resident in its heaps after use.
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
  return engine::RunApp(cl);
}
