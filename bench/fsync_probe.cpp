// The disk's sync latency, beside a service benchmark: a write at one
// connection waits for one sync of the WAL, so its rate is bound by it. Writes
// frames laid out as SQLite's WAL lays them (a 24-byte header and a 4 KiB
// page, after a 32-byte file header) and syncs after each, first growing the
// file and then over it in place, as a WAL that starts again from its
// beginning does.
//
//   fsync_probe [--dir DIR] [--frames N] [--passes P]
//
// Prints the 10th, 50th and 90th percentile of each pass, in milliseconds.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr off_t kFileHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::size_t kPage = 4096;

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::size_t(q * double(v.size() - 1))];
}

// One pass over `frames` frames from the file's beginning; the sync of each in ms.
std::vector<double> Pass(int fd, int frames) {
  std::vector<char> header(kFrameHeader, 1), page(kPage, 2);
  std::vector<double> took;
  if (pwrite(fd, header.data(), kFileHeader, 0) != kFileHeader) return took;
  for (int i = 0; i < frames; ++i) {
    off_t at = kFileHeader + off_t(i) * off_t(kFrameHeader + kPage);
    if (pwrite(fd, header.data(), kFrameHeader, at) != ssize_t(kFrameHeader) ||
        pwrite(fd, page.data(), kPage, at + off_t(kFrameHeader)) != ssize_t(kPage)) {
      return took;
    }
    auto t0 = std::chrono::steady_clock::now();
    if (fdatasync(fd) != 0) return took;
    took.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = std::filesystem::temp_directory_path().string();
  int frames = 1000, passes = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--dir") {
      dir = argv[i + 1];
    } else if (a == "--frames") {
      frames = std::atoi(argv[i + 1]);
    } else if (a == "--passes") {
      passes = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "usage: fsync_probe [--dir DIR] [--frames N] [--passes P]\n");
      return 2;
    }
  }
  std::string path = dir + "/zupi-fsync-probe-" + std::to_string(getpid());
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror(path.c_str());
    return 1;
  }
  for (int p = 0; p < passes; ++p) {
    std::vector<double> took = Pass(fd, frames);
    if (int(took.size()) < frames) {
      std::perror("fsync_probe");
      break;
    }
    std::printf("fdatasync, pass %d (%s), %d frames: p10 %.3f p50 %.3f p90 %.3f ms\n", p,
                p == 0 ? "file growing" : "in place", frames, Percentile(took, 0.1), Percentile(took, 0.5),
                Percentile(took, 0.9));
  }
  close(fd);
  unlink(path.c_str());
  return 0;
}
