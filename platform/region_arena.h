// Block storage laid out in large regions of memory fresh from the system,
// which comes zero-filled: blocks are handed out one after another, so that a
// list of a million records costs no zero-filling of its own and, where the
// system backs a region with huge pages, few page faults. Space is never
// reused within a region; a region is given back when its last block is
// freed, so every block comes from fresh pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace platform::native {

/// Zero-filled memory of size bytes (a multiple of kRegionUnit), or nullptr.
void* MapRegion(std::size_t size);
/// Gives back a region of MapRegion.
void UnmapRegion(void* base, std::size_t size) noexcept;

/// Regions are multiples of this (a huge page), and grow with the storage in
/// use up to kLargestRegion, so that the address space held stays in
/// proportion to what is stored.
constexpr std::size_t kRegionUnit = std::size_t{2} << 20;
constexpr std::size_t kLargestRegion = std::size_t{64} << 20;

/// The arena over the platform's regions; Mutex is the platform's lock.
template <typename Mutex>
class RegionArena {
 public:
  void* Allocate(std::size_t bytes) {
    const std::size_t size = RoundUp(bytes == 0 ? 1 : bytes, kAlignment);
    Held held(mutex_);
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
    Held held(mutex_);
    for (std::size_t k = 0; k < regions_.size(); ++k) {
      Region& region = regions_[k];
      if (address < region.base || address >= region.base + region.size) continue;
      inUse_ -= size;
      if (--region.liveBlocks == 0) {
        UnmapRegion(region.base, region.size);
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
  // Blocks are aligned like the memory operator new returns.
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  struct Region {
    char* base = nullptr;
    std::size_t size = 0;
    std::size_t used = 0;
    std::size_t liveBlocks = 0;
  };

  class Held {
   public:
    explicit Held(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~Held() { mutex_.unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    Mutex& mutex_;
  };

  static std::size_t RoundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

  void NewRegion(std::size_t atLeast) {
    const std::size_t size = RoundUp(std::max({atLeast, kRegionUnit, std::min(inUse_, kLargestRegion)}), kRegionUnit);
    regions_.reserve(regions_.size() + 1);  // before the mapping, so that a failure leaks nothing
    void* base = MapRegion(size);
    if (base == nullptr) throw std::bad_alloc();
    regions_.push_back(Region{static_cast<char*>(base), size, 0, 0});
    current_ = regions_.size() - 1;
  }

  Mutex mutex_;
  std::vector<Region> regions_;
  std::size_t current_ = kNone;
  std::size_t inUse_ = 0;
};

}  // namespace platform::native
