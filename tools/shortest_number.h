// The shortest decimal text of a double, as std::to_chars writes it, with a
// quick way for the numbers drawings are made of.
#pragma once

namespace tools {

/// Room WriteShortest needs.
constexpr int kShortestRoom = 48;

/// Writes to out (room for kShortestRoom characters) exactly what
/// std::to_chars(out, out + kShortestRoom, value) writes, and returns the
/// end; the characters after it are scratch.
char* WriteShortest(double value, char* out);

}  // namespace tools
