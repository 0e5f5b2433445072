// Fuzzes reading, writing back and reading again. The input is the bytes of
// an exchange file after a byte-order mark chosen by the first input byte, as
// for the reader target. The file is read, its entities are written back with
// S_EntAll and with S_EntAllp and saved, and the saved file is read again.
//
// The first reading may hold values that 15 digits do not carry exactly,
// blocks (never written back) and entities no command can express; the
// second reading holds what the writer made of them, and no entity more. From
// there on nothing may change: writing the second reading back and reading
// it once more gives the very same entities, alike in every field that their
// commands carry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "scratch_file.h"
#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"
#include "exchange_dump.h"

namespace {

std::string ScratchPath(const char* name) { return fuzz::ScratchFolder::Get().Path(name); }

// Clears the attributes that a kind's commands do not carry: they come from
// whatever pen lines happen to stand before the entity in a file.
void ClearUncarried(TExEntAttr& att, bool lineType, bool width) {
  if (!lineType) att.Ltp = 0;
  if (!width) att.Wid = 0;
}

template <typename Solid>
void ClearSolid(Solid& solid, bool width) {
  ClearUncarried(solid.att, false, width);
  if (solid.att.Col != 10) solid.Color = 0;  // the solid colour travels only with pen colour 10
}

// A polyline whose lines are all left out by the writer still writes its
// "pl" and "#", and so takes a number on reading: polyline numbers say which
// lines belong together, and are compared as 1, 2, … in order of appearance.
void RenumberPolylines(TGaibuData& g) {
  std::map<std::int32_t, std::int32_t> numbers;
  for (std::int32_t i = 0; i < g.EntN; ++i) {
    g.VisitEntity(i, [&numbers](std::int32_t, auto& e) {
      if constexpr (std::is_same_v<std::decay_t<decltype(e)>, TExEntLine>) {
        if (e.CrvNo <= 0) return;
        e.CrvNo = numbers.emplace(e.CrvNo, static_cast<std::int32_t>(numbers.size()) + 1).first->second;
      }
    });
  }
}

void ClearUncarried(TGaibuData& g) {
  RenumberPolylines(g);
  for (std::int32_t i = 0; i < g.EntTextN; ++i) ClearUncarried(g.EntText[i].att, false, false);
  for (std::int32_t i = 0; i < g.EntPntN; ++i) ClearUncarried(g.EntPnt[i].att, false, true);
  for (std::int32_t i = 0; i < g.EntMarkN; ++i) ClearUncarried(g.EntMark[i].att, false, true);
  for (std::int32_t i = 0; i < g.EntDimN; ++i) {
    TExEntDim& dim = g.EntDim[i];
    dim.att.Col = 0;
    ClearUncarried(dim.att, false, false);
    ClearUncarried(dim.txt.att, false, false);
  }
  for (std::int32_t i = 0; i < g.EntSld2N; ++i) ClearSolid(g.EntSld2[i], true);
  for (std::int32_t i = 0; i < g.EntSld3N; ++i) ClearSolid(g.EntSld3[i], false);
  for (std::int32_t i = 0; i < g.EntSld4N; ++i) ClearSolid(g.EntSld4[i], false);
  for (std::int32_t i = 0; i < g.EntSldCN; ++i) ClearSolid(g.EntSldC[i], false);
  for (std::int32_t i = 0; i < g.EntSldEN; ++i) ClearSolid(g.EntSldE[i], true);
  for (std::int32_t i = 0; i < g.EntSldON; ++i) ClearSolid(g.EntSldO[i], false);
  for (std::int32_t i = 0; i < g.EntSldGN; ++i) ClearSolid(g.EntSldG[i], false);
}

// Every entity record with the fields its commands carry, in the order of
// the entities.
std::string EntitiesJson(TGaibuData& g) {
  ClearUncarried(g);
  const std::string json = tools::ExchangeJson(g);
  return json.substr(json.find("\"EntN\""));
}

// Writes the entities of g back and saves them; false when the save failed.
bool WriteBack(TGaibuData& g, bool polylinePass, const std::string& path) {
  g.StopGaibu();
  g.S_Init();
  if (polylinePass) {
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  } else {
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  }
  return g.SaveTempFile(platform::FromUtf8(path));
}

// A reply carries entities, not the host's settings: read as an exchange
// file, its first pen lines would pass for the host's current values. The
// second writing back is done for the same host as the first.
void TakeHostSettings(const TGaibuData& from, TGaibuData& to) {
  to.Mojisyu = from.Mojisyu;
  to.CurLGrp = from.CurLGrp;
  to.CurLay = from.CurLay;
  to.CurCol = from.CurCol;
  to.CurLtp = from.CurLtp;
  to.CurWid = from.CurWid;
  to.CurMjs = from.CurMjs;
  to.CurMjsW = from.CurMjsW;
  to.CurMjsH = from.CurMjsH;
  to.CurMjsD = from.CurMjsD;
  to.CurMjsC = from.CurMjsC;
  to.CurFont = from.CurFont;
  to.WidF = from.WidF;
}

std::int32_t WrittenEntities(const TGaibuData& g) {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < g.EntN; ++i) count += g.EntNo[i].yn != kKindBlock;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  static const std::string input = ScratchPath("input.txt");
  static const std::string first = ScratchPath("first.txt");
  static const std::string second = ScratchPath("second.txt");
  std::string bytes = size > 0 ? marks[data[0] % 4] : "";
  if (size > 0) bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::ScratchFolder::Get().Write("input.txt", bytes);

  for (const bool polylinePass : {false, true}) {
    TGaibuData g;
    g.OpenTempFile(platform::FromUtf8(input));
    if (!WriteBack(g, polylinePass, first)) __builtin_trap();
    TGaibuData h;
    if (!h.OpenTempFile(platform::FromUtf8(first))) __builtin_trap();
    if (h.MojiCode != g.MojiCode || h.EntN > WrittenEntities(g)) __builtin_trap();
    TakeHostSettings(g, h);
    if (!WriteBack(h, polylinePass, second)) __builtin_trap();
    TGaibuData k;
    if (!k.OpenTempFile(platform::FromUtf8(second))) __builtin_trap();
    const std::string second_reading = EntitiesJson(h), third_reading = EntitiesJson(k);
    if (second_reading != third_reading) {
      // Left beside the scratch files for comparison (the trap below ends
      // the process without removing them).
      for (const auto& [name, json] : {std::pair{"second.json", &second_reading}, {"third.json", &third_reading}}) {
        fuzz::ScratchFolder::Get().Write(name, *json);
      }
      std::fprintf(stderr, "entities differ after %s; see %s\n", polylinePass ? "S_EntAllp" : "S_EntAll",
                   ScratchPath("*.json").c_str());
      __builtin_trap();
    }
  }
  return 0;
}
