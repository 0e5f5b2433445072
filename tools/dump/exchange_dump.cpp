// The JSON dump of an exchange object and the command line of exchange_dump.
#include "exchange_dump.h"

#include <string_view>

#include "gaibu/platform/system.h"
#include "command_line.h"
#include "dump_entities.h"
#include "json_writer.h"

namespace tools {

namespace {

// A sparse table: the entries that differ from their default, with their index.
template <typename T, typename IsDefault, typename Append>
void WriteSparse(JsonWriter& w, std::string_view key, const std::vector<T>& table, IsDefault isDefault, Append append) {
  w.Key(key);
  w.Raw('[');
  // The loop index cannot tell the separator where the list starts, because default entries are
  // skipped. A table 0, 0, 5 with zero as default gives one object, index 2 and value 5; a table
  // of defaults alone gives an empty array.
  bool first = true;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (isDefault(table[i])) continue;
    w.Separator(first);
    first = false;
    w.Raw("{\"index\":");
    w.RawInt(static_cast<std::int64_t>(i));
    w.Raw(",\"value\":");
    append(table[i], w);
    w.Raw('}');
  }
  w.Raw(']');
}

// Both the stream and the string form of the dump come through here, so their layout cannot drift
// apart. The result is that of the last Flush.
bool WriteJson(const TGaibuData& g, JsonWriter& w) {
  w.Open();
  w.Break();
  w.Bool("MojiCode", g.MojiCode);
  w.Break();
  w.Num("Jikukaku", g.Jikukaku);
  w.Break();
  w.Str("ZumenFile", g.ZumenFile);
  w.Break();
  w.Key("LGrpScale");
  w.Raw('[');
  for (std::size_t i = 0; i < g.LGrpScale.size(); ++i) {
    w.Separator(i == 0);
    w.RawNumber(g.LGrpScale[i]);
  }
  w.Raw(']');
  w.Break();
  w.Num("ZumenXsize", g.ZumenXsize);
  w.Num("ZumenYsize", g.ZumenYsize);
  w.Break();
  w.Key("Mojisyu");
  w.Raw('[');
  // Entry 0 is left out, so the first object of the array is entry 1. A reader of the JSON has to
  // add one to the array position.
  for (std::size_t k = 1; k < g.Mojisyu.size(); ++k) {
    w.Separator(k == 1);
    const TExMojisyu& m = g.Mojisyu[k];
    w.Open();
    w.Num("W", m.W);
    w.Num("H", m.H);
    w.Num("D", m.D);
    w.Int("C", m.C);
    w.Close();
  }
  w.Raw(']');
  w.Break();
  // Finds the last colour that is not zero, so that only the zeros at the end are cut. With values
  // at 1 and 3 alone, lastRgb is 3 and the zero at 2 is still written, which keeps each colour at
  // its place. If all are zero, the array is empty.
  std::size_t lastRgb = 0;
  for (std::size_t k = 1; k < g.RGB.size(); ++k) {
    if (g.RGB[k] != 0) lastRgb = k;
  }
  w.Key("RGB");
  w.Raw('[');
  for (std::size_t k = 1; k <= lastRgb; ++k) {
    w.Separator(k == 1);
    w.RawInt(g.RGB[k]);
  }
  w.Raw(']');
  w.Break();
  w.Bool("Zusun", g.Zusun);
  w.Break();
  w.Num("AreaX1", g.AreaX1);
  w.Num("AreaY1", g.AreaY1);
  w.Num("AreaX2", g.AreaX2);
  w.Num("AreaY2", g.AreaY2);
  w.Break();
  w.Int("CurLGrp", g.CurLGrp);
  w.Int("CurLay", g.CurLay);
  w.Int("CurCol", g.CurCol);
  w.Int("CurLtp", g.CurLtp);
  w.Int("CurWid", g.CurWid);
  w.Int("CurMjs", g.CurMjs);
  w.Num("CurMjsW", g.CurMjsW);
  w.Num("CurMjsH", g.CurMjsH);
  w.Num("CurMjsD", g.CurMjsD);
  w.Int("CurMjsC", g.CurMjsC);
  w.Str("CurFont", g.CurFont);
  w.Bool("WidF", g.WidF);
  w.Break();

  const auto zero = [](std::int32_t v) { return v == 0; };
  const auto empty = [](const std::u16string& s) { return s.empty(); };
  const auto appendInt = [](std::int32_t v, JsonWriter& to) { to.RawInt(v); };
  const auto appendString = [](const std::u16string& s, JsonWriter& to) { to.RawString(s); };
  WriteSparse(w, "LGrpStat", g.LGrpStat, zero, appendInt);
  w.Break();
  WriteSparse(w, "LGrpName", g.LGrpName, empty, appendString);
  w.Break();
  WriteSparse(w, "LayStat", g.LayStat, zero, appendInt);
  w.Break();
  WriteSparse(w, "LayName", g.LayName, empty, appendString);
  w.Break();

  w.Int("IPointN", g.IPointN);
  w.Key("IPoints");
  w.Raw('[');
  bool first = true;
  for (std::size_t k = 0; k < g.IPoints.size(); ++k) {
    const TExIndPoint& p = g.IPoints[k];
    // Only flagged points are written, so "number" carries the position in IPoints, which the
    // place in the array no longer tells. IPointN above is the stored value, not a count of this
    // list.
    if (!p.flg) continue;
    w.Separator(first);
    first = false;
    w.Open();
    w.Int("number", static_cast<std::int64_t>(k));
    w.Num("x", p.x);
    w.Num("y", p.y);
    w.Int("sta", p.sta);
    w.Close();
  }
  w.Raw(']');
  w.Break();

  w.Int("EntN", g.EntN);
  w.Key("entities");
  w.Raw("[\n");
  // The smaller of the two bounds keeps every i within EntNo, as WriteEntityJson indexes it
  // directly. If EntN were 5 and the length 3, three entities would follow an "EntN" of 5.
  const std::int32_t count = g.EntN < g.EntNo.Length() ? g.EntN : g.EntNo.Length();
  for (std::int32_t i = 0; i < count; ++i) {
    if (i > 0) w.Raw(",\n");
    WriteEntityJson(w, g, i);
    w.MaybeFlush();
  }
  // The closing brace belongs to the Open at the top of this function; it is written as raw text
  // here, so no Close may be added.
  w.Raw("\n]\n}\n");
  return w.Flush();
}

const char kDumpUsage[] =
    "usage: exchange_dump FILE\n"
    "\n"
    "Reads the exchange file FILE and prints, as JSON in UTF-8, everything the\n"
    "reader stored: the encoding (MojiCode), the host's settings, the current\n"
    "values, the layer groups and layers that differ from their defaults, the\n"
    "indicated points, and every entity in the order read, with its kind code,\n"
    "its index in the list of its kind, its attributes and every field of its\n"
    "record. Numbers read back to exactly the values held.\n"
    "\n"
    "--help shows this text, --version the version. Exit code 0 when done, 1\n"
    "when FILE cannot be read or the output fails, 2 for bad arguments.\n";

}  // namespace

bool WriteExchangeJson(const TGaibuData& g, std::FILE* out) {
  JsonWriter w(out);
  // Text accepted by the stream may still sit in its buffer, so fflush is needed to bring out an
  // error such as a full disk before success is reported.
  return WriteJson(g, w) && std::fflush(out) == 0;
}

std::string ExchangeJson(const TGaibuData& g) {
  // With no stream given, the text is collected in the writer and handed over by Take.
  JsonWriter w(nullptr);
  WriteJson(g, w);
  return w.Take();
}

int RunDump(const std::vector<std::u16string>& args, std::FILE* out, std::FILE* err) {
  static const char kProgram[] = "exchange_dump";
  std::vector<std::u16string> files;
  // After "--" each argument is a file name: "-- -x" reads the file "-x". A dash alone also counts
  // as a file name, since IsOption wants more than the dash.
  bool optionsEnded = false;
  for (const std::u16string& arg : args) {
    // Arguments are handled from left to right, so help wins over an unknown option only when it
    // comes first.
    if (!optionsEnded && (arg == u"--help" || arg == u"-h")) {
      std::fputs(kDumpUsage, out);
      return 0;
    }
    if (!optionsEnded && arg == u"--") {
      optionsEnded = true;
    } else if (!optionsEnded && IsOption(arg)) {
      return Usage(kProgram, kDumpUsage, "unknown option " + platform::DisplayPath(arg), err);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 1) return Usage(kProgram, kDumpUsage, "expected one FILE", err);

  TGaibuData g;
  // ReadInput has already written its message, so only the exit code is left to give. The whole
  // file is read before any JSON goes out, so a failed read leaves out untouched.
  if (!ReadInput(kProgram, files[0], g, err)) return 1;
  if (!WriteExchangeJson(g, out)) {
    std::fprintf(err, "%s: writing the output failed\n", kProgram);
    return 1;
  }
  return 0;
}

}  // namespace tools
