// Allocation failures on demand, for the tests of running out of memory: the
// test program's operator new fails the allocations that a scope chooses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

/// While it lives, the failAt-th allocation from its start fails (1 is the
/// first; 0 fails none), and so does every allocation of more than maxBytes.
/// Allocations() counts the allocations asked for within the scope.
class FailingAllocations {
 public:
  explicit FailingAllocations(std::int64_t failAt, std::size_t maxBytes = static_cast<std::size_t>(-1));
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  std::int64_t Allocations() const;
  /// Whether an allocation was refused.
  bool Failed() const;
};

}  // namespace test
