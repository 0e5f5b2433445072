// Numbers and colours as the picture writes them into attributes and text.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

/// The shortest form that reads back to the same double; negative zero as "0".
void Num(std::string& out, double v);
/// An integer in decimal.
void Int(std::string& out, long long v);
/// A length for labels: plain decimals, no exponent, in the usual range.
void Length(std::string& out, double v);
/// "x y".
void Point(std::string& out, double x, double y);
/// "#rrggbb" of a display colour (red in the lowest byte, blue in the third).
void AppendColour(std::string& out, std::int32_t rgb);
/// The same as a string of its own.
std::string HexColour(std::int32_t rgb);

}  // namespace tools
