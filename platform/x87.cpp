// x87 routines shared by both builds, so that both compute extended-precision
// values bit for bit alike, and the control words of the x87 unit and SSE.
#include "gaibu/platform/system.h"
#include "gaibu/platform/x87.h"

#include <cmath>

namespace platform {
namespace {

// Precision-control bits 8 and 9 of the control word: 11 selects the 64-bit mantissa.
constexpr std::uint16_t kPrecisionMask = 0x0300;
constexpr std::uint16_t kPrecisionExtended = 0x0300;
// The whole control word the library computes with: the 64-bit mantissa,
// rounding control 00 (to nearest), the six exception masks, and bit 6, which
// the unit always reads as set.
constexpr std::uint16_t kLibraryX87Control = 0x037F;
// MXCSR as the processor starts: every exception masked, rounding to
// nearest, neither flush-to-zero nor denormals-are-zero.
constexpr std::uint32_t kSseDefaults = 0x1F80;

// fsin and fcos take arguments below 2^63 in magnitude; larger ones are first
// reduced by the partial remainder of 2 pi (fprem1 with the unit's own pi),
// which is what the instructions' documentation prescribes.
long double ReduceForTrig(long double x) {
  unsigned short status;
  do {
    asm volatile(
        "fldpi\n\t"
        "fadd %%st(0), %%st(0)\n\t"
        "fxch %%st(1)\n\t"
        "fprem1\n\t"
        "fnstsw %%ax\n\t"
        "fstp %%st(1)\n\t"
        : "+t"(x), "=a"(status));
  } while (status & 0x0400);  // C2: the reduction is not complete yet
  return x;
}

bool InTrigRange(long double x) {
  const long double limit = 9223372036854775808.0L;  // 2^63
  return x < limit && x > -limit;
}

}  // namespace

void UseExtendedPrecision() {
  const std::uint16_t word = X87ControlWord();
  SetX87ControlWord(static_cast<std::uint16_t>((word & ~kPrecisionMask) | kPrecisionExtended));
}

std::uint16_t X87ControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void SetX87ControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

std::uint32_t SseControlWord() {
  std::uint32_t word;
  asm volatile("stmxcsr %0" : "=m"(word));
  return word;
}

void SetSseControlWord(std::uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word)); }

FloatingPointGuard::FloatingPointGuard() : savedX87_(X87ControlWord()), savedSse_(SseControlWord()) {
  SetX87ControlWord(kLibraryX87Control);
  SetSseControlWord(kSseDefaults);
}

FloatingPointGuard::~FloatingPointGuard() {
  SetX87ControlWord(savedX87_);
  SetSseControlWord(savedSse_);
}

long double SinX87(long double x) {
  if (x != x) return x;
  if (!InTrigRange(x)) {
    if (x - x != 0) return x - x;  // infinity: the invalid result, a NaN
    x = ReduceForTrig(x);
  }
  long double r;
  asm("fsin" : "=t"(r) : "0"(x));
  return r;
}

long double CosX87(long double x) {
  if (x != x) return x;
  if (!InTrigRange(x)) {
    if (x - x != 0) return x - x;
    x = ReduceForTrig(x);
  }
  long double r;
  asm("fcos" : "=t"(r) : "0"(x));
  return r;
}

long double LnX87(long double x) {
  if (x != x || x < 0) return x != x ? x : (x - x) / (x - x);
  if (x == 0) return -HUGE_VALL;
  if (x - x != 0) return x;  // plus infinity
  // fyl2x computes st(1)·log2(st(0)) and pops st(1); with ln 2 there
  // (rounded as fldln2 rounds it) the product is ln x.
  const long double ln2 = 0.693147180559945309417232121458176568L;
  long double r;
  asm("fyl2x" : "=t"(r) : "0"(x), "u"(ln2) : "st(1)");
  return r;
}

}  // namespace platform
