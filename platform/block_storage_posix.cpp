// Block storage on Linux: regions of anonymous memory advised for transparent
// huge pages (see region_arena.h). On a virtual machine a page fault is dear,
// and a huge page saves hundreds of them.
#include "gaibu/platform/block_storage.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "region_arena.h"

#if defined(__SANITIZE_ADDRESS__)
#define GAIBU_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAIBU_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace platform {

namespace native {

void* MapRegion(std::size_t size) {
  // One huge page more, so that the region can start on a huge-page boundary.
  const std::size_t mapped = size + kRegionUnit;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(raw);
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(start);
  char* const base = start + (kRegionUnit - address % kRegionUnit) % kRegionUnit;
  if (base > start) munmap(start, static_cast<std::size_t>(base - start));
  char* const end = start + mapped;
  if (end > base + size) munmap(base + size, static_cast<std::size_t>(end - (base + size)));
  // A hint: where huge pages are not to be had, small ones serve.
  madvise(base, size, MADV_HUGEPAGE);
  return base;
}

void UnmapRegion(void* base, std::size_t size) noexcept { munmap(base, size); }

}  // namespace native

#ifdef GAIBU_BLOCKS_FROM_HEAP

// Under the address sanitizer the lists' blocks come from the heap, so that
// a read or write past a block's end is caught; the regions above still serve
// the tests of the arena.
void* AllocateZeroedBlock(std::size_t bytes) {
  void* block = ::operator new(bytes == 0 ? 1 : bytes);
  std::memset(block, 0, bytes);
  return block;
}

void FreeBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

native::RegionArena<std::mutex>& Arena() {
  // Never destroyed: blocks may be freed by objects destroyed at exit.
  static auto* const arena = new native::RegionArena<std::mutex>;
  return *arena;
}

}  // namespace

void* AllocateZeroedBlock(std::size_t bytes) { return Arena().Allocate(bytes); }

void FreeBlock(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) Arena().Free(block, bytes);
}

#endif

}  // namespace platform
