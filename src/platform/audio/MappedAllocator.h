// MappedAllocator: an allocator for buffers of megabytes made once and freed
// soon after (a music loop's mix), each mapped from the system on its own so
// that freeing it gives its pages back at once. The C library's allocator
// keeps such a block in its heaps once it has freed one as large, and the
// next one, made on another thread, would then stay resident after use.
#pragma once

#include <cstddef>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine::audio {

template <class T>
struct MappedAllocator {
  using value_type = T;

  MappedAllocator() = default;
  template <class U>
  MappedAllocator(const MappedAllocator<U>&) {}

  T* allocate(std::size_t n) {
#if defined(__linux__)
    void* pages = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(pages);
#else
    return std::allocator<T>().allocate(n);
#endif
  }
  void deallocate(T* p, std::size_t n) {
#if defined(__linux__)
    munmap(p, n * sizeof(T));
#else
    std::allocator<T>().deallocate(p, n);
#endif
  }
  template <class U>
  bool operator==(const MappedAllocator<U>&) const {
    return true;
  }
};

}  // namespace engine::audio
