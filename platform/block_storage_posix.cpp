// Block storage on Linux: blocks are handed out one after another from
// regions of anonymous memory advised for transparent huge pages. A record
// list of a million entries then touches a few hundred huge pages instead of
// tens of thousands of small ones, and on a virtual machine a page fault is
// dear. Space is never reused within a region: a region is unmapped when its
// last block is freed, so every block comes from fresh, zero-filled pages.
#include "gaibu/platform/block_storage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define GAIBU_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAIBU_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace platform {

#ifdef GAIBU_BLOCKS_FROM_HEAP

// Under the address sanitizer blocks come from the heap, so that a read or
// write past a block's end is caught.
void* AllocateZeroedBlock(std::size_t bytes) {
  void* block = ::operator new(bytes == 0 ? 1 : bytes);
  std::memset(block, 0, bytes);
  return block;
}

void FreeBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Regions grow with the storage in use, from one huge page to this, so that
// the address space held stays in proportion to what is stored.
constexpr std::size_t kLargestRegion = std::size_t{64} << 20;
// Blocks are aligned like the memory operator new returns.
constexpr std::size_t kAlignment = alignof(std::max_align_t);

struct Region {
  char* base = nullptr;
  std::size_t size = 0;
  std::size_t used = 0;
  std::size_t liveBlocks = 0;
};

class RegionArena {
 public:
  void* Allocate(std::size_t bytes) {
    const std::size_t size = RoundUp(bytes == 0 ? 1 : bytes, kAlignment);
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ == kNone || regions_[current_].size - regions_[current_].used < size) NewRegion(size);
    Region& region = regions_[current_];
    void* block = region.base + region.used;
    region.used += size;
    ++region.liveBlocks;
    inUse_ += size;
    return block;
  }

  void Free(void* block, std::size_t bytes) noexcept {
    const std::size_t size = RoundUp(bytes == 0 ? 1 : bytes, kAlignment);
    const char* address = static_cast<const char*>(block);
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t k = 0; k < regions_.size(); ++k) {
      Region& region = regions_[k];
      if (address < region.base || address >= region.base + region.size) continue;
      inUse_ -= size;
      if (--region.liveBlocks == 0) {
        munmap(region.base, region.size);
        regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(k));
        if (current_ == k) {
          current_ = kNone;
        } else if (current_ != kNone && current_ > k) {
          --current_;
        }
      }
      return;
    }
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  static std::size_t RoundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

  void NewRegion(std::size_t atLeast) {
    const std::size_t size = RoundUp(std::max({atLeast, kHugePage, std::min(inUse_, kLargestRegion)}), kHugePage);
    regions_.reserve(regions_.size() + 1);  // before the mapping, so that a failure leaks nothing
    // One huge page more, so that the region can start on a huge-page boundary.
    const std::size_t mapped = size + kHugePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(raw);
    char* const base = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
    if (base > start) munmap(start, static_cast<std::size_t>(base - start));
    char* const end = start + mapped;
    if (end > base + size) munmap(base + size, static_cast<std::size_t>(end - (base + size)));
    // A hint: where huge pages are not to be had, small ones serve.
    madvise(base, size, MADV_HUGEPAGE);
    regions_.push_back(Region{base, size, 0, 0});
    current_ = regions_.size() - 1;
  }

  std::mutex mutex_;
  std::vector<Region> regions_;
  std::size_t current_ = kNone;
  std::size_t inUse_ = 0;
};

RegionArena& Arena() {
  // Never destroyed: blocks may be freed by objects destroyed at exit.
  static RegionArena* const arena = new RegionArena;
  return *arena;
}

}  // namespace

void* AllocateZeroedBlock(std::size_t bytes) { return Arena().Allocate(bytes); }

void FreeBlock(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) Arena().Free(block, bytes);
}

#endif

}  // namespace platform
