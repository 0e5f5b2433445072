// Block storage on Windows: regions of committed virtual memory, which the
// system hands out zero-filled (see region_arena.h), so that no block is
// zero-filled twice and the pages are first touched by the records written.
#include <windows.h>

#include "gaibu/platform/block_storage.h"
#include "region_arena.h"

namespace platform {

namespace native {

void* MapRegion(std::size_t size) { return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void UnmapRegion(void* base, std::size_t) noexcept { ::VirtualFree(base, 0, MEM_RELEASE); }

}  // namespace native

namespace {

// The system's slim lock, as the arena takes a lock.
class SlimLock {
 public:
  void lock() { ::AcquireSRWLockExclusive(&lock_); }
  void unlock() { ::ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

native::RegionArena<SlimLock>& Arena() {
  // Never destroyed: blocks may be freed by objects destroyed at exit.
  static auto* const arena = new native::RegionArena<SlimLock>;
  return *arena;
}

}  // namespace

void* AllocateZeroedBlock(std::size_t bytes) { return Arena().Allocate(bytes); }

void FreeBlock(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) Arena().Free(block, bytes);
}

}  // namespace platform
