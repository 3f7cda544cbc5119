// How many run reports a second the service's verifier pool keeps up with,
// and how long a report waits for its verdict: zupi-verify workers (1, 2, 4)
// playing a recorded 2-minute run again, first as fast as the pool answers
// (callers always waiting), then at 70% of that rate, arrivals evenly spaced,
// for the latency from arrival to answer (queueing included).
// Usage: bench_verifier [--verify PATH] [--game PATH] [--seconds S (120)] [--requests-per-worker N (12)]
// The game records the replay (--headless --autoplay --record); the bench
// itself links only the service's library, as zupi-backend does.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "VerifierPool.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Settings {
  std::string verify, game;
  double seconds = 120;
  int requestsPerWorker = 12;
};

Settings Parse(int argc, char** argv) {
  const fs::path here = fs::path(argv[0]).parent_path();
  Settings s{(here / "zupi-verify").string(), (here / "zupi").string()};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--verify") s.verify = v;
    if (a == "--game") s.game = v;
    if (a == "--seconds") s.seconds = std::atof(v.c_str());
    if (a == "--requests-per-worker") s.requestsPerWorker = std::max(1, std::atoi(v.c_str()));
  }
  return s;
}

std::string RecordRun(const Settings& s, const fs::path& dir) {
  const fs::path file = dir / "run.zrp";
  const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + s.game +
                              "' --headless --scene ForestLevelAutoGenerator --autoplay --seed 5 --seconds " +
                              std::to_string(s.seconds) + " --data-dir '" + dir.string() + "' --record '" +
                              file.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Callers that always wait on the pool: answers a second.
double Capacity(zupi::backend::VerifierPool& pool, const std::string& replay, int workers, int requests) {
  std::atomic<int> next{0}, played{0};
  std::vector<std::thread> callers;
  const auto start = Clock::now();
  for (int c = 0; c < 2 * workers; ++c) {
    callers.emplace_back([&] {
      while (next++ < requests) played += pool.Verify(replay).value("played", false) ? 1 : 0;
    });
  }
  for (auto& c : callers) c.join();
  if (played != requests)
    std::fprintf(stderr, "bench_verifier: %d of %d replays did not play\n", requests - played.load(), requests);
  return requests / std::chrono::duration<double>(Clock::now() - start).count();
}

// Arrivals every 1/rate s; each answer's wait from its arrival, in ms.
std::vector<double> Latencies(zupi::backend::VerifierPool& pool, const std::string& replay, double rate, int requests) {
  std::vector<double> waits(static_cast<size_t>(requests));
  std::atomic<int> next{0};
  std::vector<std::thread> callers;
  const auto start = Clock::now();
  for (int c = 0; c < 16; ++c) {
    callers.emplace_back([&] {
      for (int i; (i = next++) < requests;) {
        const auto arrival =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i / rate));
        std::this_thread::sleep_until(arrival);
        pool.Verify(replay);
        waits[static_cast<size_t>(i)] = std::chrono::duration<double, std::milli>(Clock::now() - arrival).count();
      }
    });
  }
  for (auto& c : callers) c.join();
  return waits;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings s = Parse(argc, argv);
  fs::path dir = fs::temp_directory_path() / ("zupi-verifier-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string replay = RecordRun(s, dir);
  if (replay.empty()) {
    std::fprintf(stderr, "bench_verifier: the game recorded no replay (%s)\n", s.game.c_str());
    return 1;
  }
  std::printf("replay: %.0f s of play in %zu bytes (%.1f KB a minute)\n", s.seconds, replay.size(),
              replay.size() / 1024.0 / (s.seconds / 60));
  for (int workers : {1, 2, 4}) {
    zupi::backend::VerifierPool pool(s.verify, workers, 10'000);
    pool.Verify(replay);  // the workers' first play loads the assets
    const int requests = s.requestsPerWorker * workers;
    const double capacity = Capacity(pool, replay, workers, requests);
    const std::vector<double> waits = Latencies(pool, replay, 0.7 * capacity, requests);
    std::printf("%d worker%s: %.1f reports a second (%.0fx real time); at %.1f a second: p50 %.0f ms, p99 %.0f ms\n",
                workers, workers == 1 ? " " : "s", capacity, capacity * s.seconds, 0.7 * capacity,
                Percentile(waits, 0.5), Percentile(waits, 0.99));
  }
  fs::remove_all(dir);
  return 0;
}
