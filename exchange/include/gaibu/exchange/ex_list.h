// The growable list behind every entity list and the output buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "gaibu/platform/block_storage.h"

/// A list whose storage is held in blocks of 1000 entries, so that growing it
/// never moves the entries already stored and allocates once per thousand.
/// Length() is the storage size; the count of valid entries is kept beside the
/// list by its owner. Entries beyond the count are zero or empty.
template <typename T>
class TExList {
 public:
  static constexpr std::int32_t kBlock = 1000;
  /// Whether a value-initialised entry is all zero bytes and needs nothing
  /// else: true of the records without texts, whose every field starts at 0.
  static constexpr bool kZeroBytesAreDefault = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

  std::int32_t Length() const { return length_; }

  /// Sets the storage size, keeping the entries below it; new entries are
  /// value-initialised. A length of 0 or below releases all storage.
  void SetLength(std::int32_t length) {
    if (length <= 0) {
      blocks_.clear();
      blocks_.shrink_to_fit();
      length_ = 0;
      return;
    }
    const std::size_t blocks = (static_cast<std::size_t>(length) + kBlock - 1) / kBlock;
    for (std::int32_t i = length; i < length_ && static_cast<std::size_t>(i / kBlock) < blocks; ++i) {
      (*this)[i] = T{};
    }
    blocks_.reserve(blocks);
    blocks_.resize(std::min(blocks_.size(), blocks));
    while (blocks_.size() < blocks) blocks_.push_back(NewBlock());
    length_ = length;
  }

  T& operator[](std::int32_t index) { return blocks_[index / kBlock].get()[index % kBlock]; }
  const T& operator[](std::int32_t index) const { return blocks_[index / kBlock].get()[index % kBlock]; }

 private:
  static constexpr std::size_t kBlockBytes = sizeof(T) * kBlock;

  struct FreeBlock {
    void operator()(T* block) const noexcept {
      if constexpr (!std::is_trivially_destructible_v<T>) {
        for (std::int32_t i = 0; i < kBlock; ++i) block[i].~T();
      }
      platform::FreeBlock(block, kBlockBytes);
    }
  };
  using Block = std::unique_ptr<T, FreeBlock>;

  // A block of value-initialised entries. The storage comes zero-filled, and
  // all-zero bytes are the value of every entry without texts (see
  // kZeroBytesAreDefault), so such entries are only brought to life there;
  // entries with texts are constructed one by one.
  static Block NewBlock() {
    void* raw = platform::AllocateZeroedBlock(kBlockBytes);
    if constexpr (kZeroBytesAreDefault) {
      // Copying the bytes onto themselves begins the entries' lifetimes with
      // the values the bytes hold.
      std::memmove(raw, raw, kBlockBytes);
      return Block(std::launder(static_cast<T*>(raw)));
    } else {
      static_assert(std::is_nothrow_default_constructible_v<T>);
      T* entries = static_cast<T*>(raw);
      for (std::int32_t i = 0; i < kBlock; ++i) ::new (static_cast<void*>(entries + i)) T();
      return Block(entries);
    }
  }

  std::vector<Block> blocks_;
  std::int32_t length_ = 0;
};
