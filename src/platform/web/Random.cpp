// The browser's C library has getentropy (the page's crypto source) but not
// getrandom, which the backend client's request ids are drawn with.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  // getentropy gives at most 256 bytes a call.
  for (size_t done = 0; done < length;) {
    const size_t n = std::min<size_t>(256, length - done);
    if (getentropy(bytes + done, n) != 0) return -1;
    done += n;
  }
  return static_cast<ssize_t>(length);
}
