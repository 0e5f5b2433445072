// The x87 unit, which computes in extended precision on every build: its
// control word, and sine and cosine by its own instructions, so that both
// builds write the same digits.
#pragma once

#include <cstdint>

namespace platform {

/// The x87 control word as it stands.
std::uint16_t X87ControlWord();

/// Sine and cosine by the x87 fsin/fcos instructions. Arguments beyond the
/// instructions' range are first reduced by the x87 partial remainder.
long double SinX87(long double x);
long double CosX87(long double x);

}  // namespace platform
