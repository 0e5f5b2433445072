// Block storage on Windows: the heap, zero-filled.
#include "gaibu/platform/block_storage.h"

#include <cstring>
#include <new>

namespace platform {

void* AllocateZeroedBlock(std::size_t bytes) {
  void* block = ::operator new(bytes == 0 ? 1 : bytes);
  std::memset(block, 0, bytes);
  return block;
}

void FreeBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

}  // namespace platform
