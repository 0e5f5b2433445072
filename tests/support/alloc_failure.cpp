// Replaces the program's operator new and delete by malloc and free with a
// switch that makes chosen allocations fail, the way a system out of memory
// makes them fail.
#include "alloc_failure.h"

#include <cstdlib>
#include <new>

namespace {

bool active = false;
std::int64_t count = 0;
std::int64_t failAt = 0;
std::size_t maxBytes = static_cast<std::size_t>(-1);
bool failed = false;

void* Allocate(std::size_t size) {
  if (active) {
    ++count;
    // With failAt 3, allocations one and two pass, the third throws and the fourth passes again
    // unless it asks for more than maxBytes. A failAt of 0 never matches, as count is at least 1
    // here.
    if (count == failAt || size > maxBytes) {
      failed = true;
      throw std::bad_alloc();
    }
  }
  // malloc may answer a request for zero bytes with null, which would pass for exhausted memory,
  // so one byte is asked for instead.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace test {

// The state belongs to the whole program, so scopes must not overlap: a second one would restart
// the count, and its end would switch off both.
FailingAllocations::FailingAllocations(std::int64_t at, std::size_t most) {
  count = 0;
  failAt = at;
  maxBytes = most;
  failed = false;
  active = true;
}

FailingAllocations::~FailingAllocations() { active = false; }

std::int64_t FailingAllocations::Allocations() const { return count; }

bool FailingAllocations::Failed() const { return failed; }

}  // namespace test

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function ends the program, so the refusal becomes null here.
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
