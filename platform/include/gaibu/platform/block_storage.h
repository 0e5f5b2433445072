// Storage for the blocks of the exchange object's lists.
#pragma once

#include <cstddef>

namespace platform {

/// Zero-filled storage of the given size for one block of a list, aligned for
/// any record. Throws std::bad_alloc when there is no memory. The blocks of
/// all lists are laid side by side in large regions of memory fresh from the
/// system, which needs no zero-filling of its own and which Linux may back
/// with huge pages, so that storing a million records costs few page faults;
/// a region is given back when its last block is freed.
void* AllocateZeroedBlock(std::size_t bytes);

/// Gives back a block of AllocateZeroedBlock with the size it was asked with.
void FreeBlock(void* block, std::size_t bytes) noexcept;

}  // namespace platform
