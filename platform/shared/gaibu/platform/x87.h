// The floating-point units as the library computes with them: the x87 unit,
// which computes in extended precision on every build, with its control word
// and sine and cosine by its own instructions, so that both builds write the
// same digits; SSE's control register; and the guard that sets both for code
// that another runtime calls.
#pragma once

#include <cstdint>

namespace platform {

/// The x87 control word as it stands.
std::uint16_t X87ControlWord();
/// Loads the x87 control word.
void SetX87ControlWord(std::uint16_t word);
/// The SSE control and status register (MXCSR) as it stands.
std::uint32_t SseControlWord();
/// Loads the SSE control and status register.
void SetSseControlWord(std::uint32_t word);

/// For its lifetime, the floating-point state the library's digits are
/// computed in, whatever state the caller or its runtime left: the x87 unit
/// at the 64-bit mantissa, rounding to nearest, every exception masked
/// (control word 0x037F); SSE at its defaults, rounding to nearest, every
/// exception masked, subnormals neither flushed nor read as zero (MXCSR
/// 0x1F80). The caller's control word and MXCSR come back when it ends.
class FloatingPointGuard {
 public:
  FloatingPointGuard();
  ~FloatingPointGuard();
  FloatingPointGuard(const FloatingPointGuard&) = delete;
  FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

 private:
  std::uint16_t savedX87_;
  std::uint32_t savedSse_;
};

/// Sine and cosine by the x87 fsin/fcos instructions. Arguments beyond the
/// instructions' range are first reduced by the x87 partial remainder.
long double SinX87(long double x);
long double CosX87(long double x);
/// The natural logarithm by the x87 fyl2x instruction (log2 times ln 2):
/// NaN below 0, minus infinity at 0.
long double LnX87(long double x);

}  // namespace platform
