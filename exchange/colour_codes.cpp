// Compact colour and line-type numbers, and the display colours of host colour codes.
#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/util/myfunc.h"

namespace {

// Adds like 32-bit arithmetic without overflow: the codes have no upper limit.
std::int32_t WrappingAdd(std::int32_t value, std::int32_t offset) {
  // Signed overflow is undefined in C++, while unsigned addition wraps, so the sum is made on
  // unsigned values.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(offset));
}

struct DisplayColour {
  std::int32_t code, red, green, blue;
};

// Searched from the start by code, so the order is free, but each code should appear once: the
// first match wins.
constexpr DisplayColour kDisplayColours[] = {
    {1, 0, 192, 192},     {2, 0, 0, 0},       {3, 0, 192, 0},      {4, 192, 192, 0},     {5, 192, 0, 192},
    {6, 0, 0, 255},       {7, 0, 128, 128},   {8, 255, 0, 128},    {9, 255, 128, 255},   {101, 0, 0, 0},
    {102, 255, 0, 0},     {103, 0, 255, 0},   {104, 0, 0, 255},    {105, 255, 255, 0},   {106, 255, 0, 255},
    {107, 0, 255, 255},   {108, 0, 0, 0},     {109, 192, 0, 128},  {110, 192, 128, 64},  {111, 255, 128, 0},
    {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192}, {116, 128, 128, 128},
};

}  // namespace

std::int32_t TGaibuData::ConvCol(std::int32_t col) const {
  if (col <= 0) return CurCol;
  if (col <= 9) return col;
  // Moves 10 to 101 and 25 to 116, the last code in the table above.
  return WrappingAdd(col, 91);
}

std::int32_t TGaibuData::ConvLtp(std::int32_t ltp) const {
  if (ltp <= 0) return CurLtp;
  if (ltp <= 9) return ltp;
  // Skips one number: 9 stays 9, 10 becomes 11 and 18 becomes 19.
  if (ltp <= 18) return ltp + 1;
  // The next range starts higher: 19 becomes 31.
  return WrappingAdd(ltp, 12);
}

std::int32_t TGaibuData::GetColorDisp(std::int32_t col) const {
  for (const auto& colour : kDisplayColours) {
    if (colour.code == col) return MakeRGB(colour.red, colour.green, colour.blue);
  }
  // Codes outside the table, such as 10 or 117, end here.
  return 0;
}
