// The growable list behind every entity list and the output buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/// A list whose storage is held in blocks of 1000 entries, so that growing it
/// never moves the entries already stored and allocates once per thousand.
/// Length() is the storage size; the count of valid entries is kept beside the
/// list by its owner. Entries beyond the count are zero or empty.
template <typename T>
class TExList {
 public:
  static constexpr std::int32_t kBlock = 1000;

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
    blocks_.resize(blocks);
    for (auto& block : blocks_) {
      if (!block) block.reset(new T[kBlock]());
    }
    length_ = length;
  }

  T& operator[](std::int32_t index) { return blocks_[index / kBlock][index % kBlock]; }
  const T& operator[](std::int32_t index) const { return blocks_[index / kBlock][index % kBlock]; }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::int32_t length_ = 0;
};
