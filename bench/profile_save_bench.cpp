// Time of a profile save (ProfsAndPrefs::Save, one transaction), next to the
// same 18 keys written as 18 separate commits and as one batch straight into
// the store. Usage: bench_profile_save [SAVES (500)] [DATA_DIR (a temp folder)]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/KeyValueStore.h"
#include "profile/ProfsAndPrefs.h"

using Clock = std::chrono::steady_clock;
using zupi::ProfsAndPrefs;

namespace {

constexpr int kKeys = 18;

// n is the round, so every key gets a new value from one round to the next: key3 is written as 3,
// then as 4.
void WriteKeys(engine::KeyValueStore& store, int n) {
  for (int k = 0; k < kKeys; ++k) store.SetInt("key" + std::to_string(k), n + k);
}

template <class F>
double MillisecondsPer(int times, F&& f) {
  // Only two clock reads surround the whole loop, so the result is a mean per call: 500 calls in
  // 1000 ms give 2 ms.
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i) f(i);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / times;
}

}  // namespace

int main(int argc, char** argv) {
  const int saves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  std::string folder = argc > 2 ? argv[2] : "";
  bool own = folder.empty();
  if (own) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zupi-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data()) ? pattern : "/tmp/zupi-bench";
  }
  {
    // The inner block destroys the store before remove_all deletes its folder below.
    engine::KeyValueStore store(folder);
    std::printf("store %s, %d saves each\n", store.path().c_str(), saves);
    const double single = MillisecondsPer(saves, [&](int i) { WriteKeys(store, i); });
    const double batch = MillisecondsPer(saves, [&](int i) {
      // The batch lives to the end of the lambda, so each round opens one, fills it with all 18
      // keys and ends it.
      engine::KeyValueStore::Batch b(store);
      WriteKeys(store, i);
    });
    // Points at a local object, so it is set back to null before the store goes out of scope.
    ProfsAndPrefs::storeOverride = &store;
    ProfsAndPrefs::playerName = "Zupi_bench";
    const double save = MillisecondsPer(saves, [](int i) {
      ProfsAndPrefs::currentDiamantitos = i;
      ProfsAndPrefs::Save();
    });
    ProfsAndPrefs::storeOverride = nullptr;
    std::printf("%-40s %8.3f ms\n", "18 keys, one commit each", single);
    std::printf("%-40s %8.3f ms\n", "18 keys in one batch", batch);
    std::printf("%-40s %8.3f ms\n", "ProfsAndPrefs::Save", save);
  }
  if (own) std::filesystem::remove_all(folder);
  return 0;
}
