// The JSON dump of an exchange object and the re-emission of its entities,
// with the command lines of the two programs around them.
#include "tools/exchange_dump.h"

#include <charconv>
#include <cmath>

#include "gaibu/platform/platform.h"
#include "tools/output_guard.h"

namespace exchange_tools {

namespace {

// ---------------------------------------------------------------------------
// JSON output

const char kHex[] = "0123456789abcdef";

void AppendEscape(char16_t c, std::string& out) {
  const char escape[6] = {'\\', 'u', kHex[(c >> 12) & 0xF], kHex[(c >> 8) & 0xF], kHex[(c >> 4) & 0xF],
                          kHex[c & 0xF]};
  out.append(escape, 6);
}

// The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of room
// and its error code needs no test.
void AppendInt(std::int64_t value, std::string& out) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// The writer keeps the JSON in a buffer and hands it to the file whenever it
// has grown past a megabyte: few large writes, and memory that does not grow
// with the number of entities.
class JsonWriter {
 public:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  // The file is tested for a flush only between entities, so the text overshoots kChunk by part of
  // an entity. The extra quarter, 262144 bytes, takes that up without a reallocation.
  explicit JsonWriter(std::FILE* file) : file_(file) { out.reserve(file ? kChunk + kChunk / 4 : 4096); }

  // Opens an object; the first Key of it writes no comma.
  void Open() {
    out += '{';
    first_ = true;
  }
  // The closed object was itself a member of whatever encloses it, so the next Key there needs a
  // comma. This is why one flag is enough for any depth of nesting and no stack is kept.
  void Close() {
    out += '}';
    first_ = false;
  }
  // The comma goes before the line break, so a line ends with it and the next starts with the key.
  // The key is copied without escaping and must therefore hold no quote, backslash or control
  // character.
  void Key(std::string_view key) {
    if (!first_) out += ',';
    if (break_) out += '\n';
    first_ = false;
    break_ = false;
    out += '"';
    out += key;
    out += "\":";
  }
  // Starts the next key on a new line.
  void Break() { break_ = true; }
  // Separates the members of an array written by hand.
  void Separator(bool first) {
    if (!first) out += ',';
  }

  void Int(std::string_view key, std::int64_t value) {
    Key(key);
    AppendInt(value, out);
  }
  void Num(std::string_view key, double value) {
    Key(key);
    AppendJsonNumber(value, out);
  }
  void Bool(std::string_view key, bool value) {
    Key(key);
    out += value ? "true" : "false";
  }
  void Str(std::string_view key, std::u16string_view value) {
    Key(key);
    AppendJsonString(value, out);
  }

  // Starts a nested object as the value of key.
  void OpenObject(std::string_view key) {
    Key(key);
    Open();
  }

  void MaybeFlush() {
    if (file_ && out.size() >= kChunk) Flush();
  }
  // After a failed write the text is dropped all the same, and ok_ stays false, so a later write
  // that succeeds cannot hide the gap. Without a file nothing is cleared and the result is true.
  bool Flush() {
    if (file_ && !out.empty()) {
      if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) ok_ = false;
      out.clear();
    }
    return ok_;
  }

  // The text not yet handed to the file, or the whole document when there is no file. It is public
  // because arrays are appended to it directly; such text bypasses first_, so its commas must be
  // written by hand.
  std::string out;

 private:
  // Not owned: the writer neither opens nor closes it. Null means that the text is collected in
  // out.
  std::FILE* file_;
  bool first_ = true;
  // Stays pending until the next Key, whichever function writes that key.
  bool break_ = false;
  bool ok_ = true;
};

// Leaves the enclosing object open with its comma state set, so the fields of the record can
// follow at once.
void WriteAttr(JsonWriter& w, const TExEntAttr& a) {
  w.OpenObject("att");
  w.Int("IPNo", a.IPNo);
  w.Int("LGrp", a.LGrp);
  w.Int("Lay", a.Lay);
  w.Int("Col", a.Col);
  w.Int("Ltp", a.Ltp);
  w.Int("Wid", a.Wid);
  w.Int("Attr", a.Attr);
  w.Close();
}

// The WriteFields overloads are picked by the record type at compile time. Each writes into an
// object that is already open and has its "att", and the order of the calls is the order of the
// keys in the dump. A new record type needs an overload of its own before WriteRecord can take it.
void WriteFields(JsonWriter& w, const TExEntLine& e) {
  w.Int("CrvNo", e.CrvNo);
  w.Num("x1", e.x1);
  w.Num("y1", e.y1);
  w.Num("x2", e.x2);
  w.Num("y2", e.y2);
}

void WriteFields(JsonWriter& w, const TExEntCircle& e) {
  w.Num("cx", e.cx);
  w.Num("cy", e.cy);
  w.Num("cr", e.cr);
}

void WriteFields(JsonWriter& w, const TExEntArc& e) {
  w.Num("cx", e.cx);
  w.Num("cy", e.cy);
  w.Num("cr", e.cr);
  w.Num("sa", e.sa);
  w.Num("ea", e.ea);
  w.Num("he", e.he);
  w.Num("ka", e.ka);
}

void WriteFields(JsonWriter& w, const TExEntText& e) {
  w.Int("no", e.no);
  w.Int("cc", e.cc);
  w.Int("cn", e.cn);
  w.Num("mw", e.mw);
  w.Num("mh", e.mh);
  w.Num("md", e.md);
  w.Num("x1", e.x1);
  w.Num("y1", e.y1);
  w.Num("x2", e.x2);
  w.Num("y2", e.y2);
  w.Str("fo", e.fo);
  w.Str("st", e.st);
}

void WriteFields(JsonWriter& w, const TExEntPnt& e) {
  w.Num("px", e.px);
  w.Num("py", e.py);
}

void WriteFields(JsonWriter& w, const TExEntMark& e) {
  w.Num("px", e.px);
  w.Num("py", e.py);
  w.Num("bai", e.bai);
  w.Num("ang", e.ang);
  w.Int("cod", e.cod);
}

// A record nested in another, with its own attributes.
template <typename T>
void WriteNested(JsonWriter& w, std::string_view key, const T& e) {
  w.OpenObject(key);
  WriteAttr(w, e.att);
  WriteFields(w, e);
  w.Close();
}

// A dimension has no plain fields of its own here. With the attributes WriteRecord puts in front,
// its object carries three "att" objects: its own, that of "lin" and that of "txt".
void WriteFields(JsonWriter& w, const TExEntDim& e) {
  WriteNested(w, "lin", e.lin);
  WriteNested(w, "txt", e.txt);
}

void WriteFields(JsonWriter& w, const TExEntBlk& e) {
  w.Num("px", e.px);
  w.Num("py", e.py);
  w.Str("nam", e.nam);
}

void WriteFields(JsonWriter& w, const TExEntSld2& e) {
  w.Int("Color", e.Color);
  w.Num("x1", e.x1);
  w.Num("y1", e.y1);
  w.Num("x2", e.x2);
  w.Num("y2", e.y2);
}

void WriteFields(JsonWriter& w, const TExEntSld3& e) {
  w.Int("Color", e.Color);
  w.Num("x1", e.x1);
  w.Num("y1", e.y1);
  w.Num("x2", e.x2);
  w.Num("y2", e.y2);
  w.Num("x3", e.x3);
  w.Num("y3", e.y3);
}

void WriteFields(JsonWriter& w, const TExEntSld4& e) {
  w.Int("Color", e.Color);
  w.Num("x1", e.x1);
  w.Num("y1", e.y1);
  w.Num("x2", e.x2);
  w.Num("y2", e.y2);
  w.Num("x3", e.x3);
  w.Num("y3", e.y3);
  w.Num("x4", e.x4);
  w.Num("y4", e.y4);
}

// The fields that both kinds of circular solid have, in their order.
template <typename Solid>
void WriteCircularSolid(JsonWriter& w, const Solid& e) {
  // The caller has one more field to add after these, so the object is left open.
  w.Int("Color", e.Color);
  w.Num("cx", e.cx);
  w.Num("cy", e.cy);
  w.Num("cr", e.cr);
  w.Num("he", e.he);
  w.Num("ka", e.ka);
  w.Num("sa", e.sa);
  w.Num("da", e.da);
}

void WriteFields(JsonWriter& w, const TExEntSldC& e) {
  WriteCircularSolid(w, e);
  w.Int("fl", e.fl);
}

void WriteFields(JsonWriter& w, const TExEntSldD& e) {
  WriteCircularSolid(w, e);
  w.Num("ri", e.ri);
}

// The record of an order entry, or false when the entry names none (which
// the lists' invariant rules out, but a dump must not crash on).
template <typename T>
bool WriteRecord(JsonWriter& w, const TExList<T>& list, std::int32_t count, std::int32_t no) {
  // The index must lie below the counter and also within the list, because the two are held
  // separately and neither is trusted to bound the other. With a count of 5, index 4 is written
  // and index 5 is refused before anything is read or appended.
  if (no < 0 || no >= count || no >= list.Length()) return false;
  const T& e = list[no];
  WriteAttr(w, e.att);
  WriteFields(w, e);
  return true;
}

void WriteEntity(JsonWriter& w, const TGaibuData& g, const TExEntNo& entry) {
  w.Open();
  // These two keys come before the lookup, so an entry without a usable record still appears as an
  // object with its kind and index, and the position of each entity in the array still matches the
  // entity order.
  w.Int("kind", entry.yn);
  w.Int("index", entry.no);
  const std::int32_t no = entry.no;
  // Each kind pairs a list with the counter of the same list; a wrong pair would compile and check
  // the index against the wrong bound. The result of WriteRecord is not used, since the object is
  // closed properly either way.
  switch (entry.yn) {
    case kKindLine: WriteRecord(w, g.EntLine, g.EntLineN, no); break;
    case kKindCircle: WriteRecord(w, g.EntCirc, g.EntCircN, no); break;
    case kKindArc: WriteRecord(w, g.EntArc, g.EntArcN, no); break;
    case kKindText: WriteRecord(w, g.EntText, g.EntTextN, no); break;
    case kKindPoint: WriteRecord(w, g.EntPnt, g.EntPntN, no); break;
    case kKindMark: WriteRecord(w, g.EntMark, g.EntMarkN, no); break;
    case kKindDim: WriteRecord(w, g.EntDim, g.EntDimN, no); break;
    case kKindBlock: WriteRecord(w, g.EntBlk, g.EntBlkN, no); break;
    case kKindSolid2: WriteRecord(w, g.EntSld2, g.EntSld2N, no); break;
    case kKindSolid3: WriteRecord(w, g.EntSld3, g.EntSld3N, no); break;
    case kKindSolid4: WriteRecord(w, g.EntSld4, g.EntSld4N, no); break;
    case kKindSolidC: WriteRecord(w, g.EntSldC, g.EntSldCN, no); break;
    case kKindSolidE: WriteRecord(w, g.EntSldE, g.EntSldEN, no); break;
    case kKindSolidO: WriteRecord(w, g.EntSldO, g.EntSldON, no); break;
    case kKindSolidG: WriteRecord(w, g.EntSldG, g.EntSldGN, no); break;
    // An unknown kind code leaves just "kind" and "index" in the object, which is still valid
    // JSON.
    default: break;
  }
  w.Close();
}

// A sparse table: the entries that differ from their default, with their index.
template <typename T, typename IsDefault, typename Append>
void WriteSparse(JsonWriter& w, std::string_view key, const std::vector<T>& table, IsDefault isDefault,
                 Append append) {
  // The index written is the position in the table, not in the output. A table of 0, 0, 5, 0, 7
  // with zero as default gives [{"index":2,"value":5},{"index":4,"value":7}], and a table of
  // defaults gives [].
  w.Key(key);
  w.out += '[';
  bool first = true;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (isDefault(table[i])) continue;
    // The comma depends on whether an entry has been written, not on i, because the first entries
    // may be skipped.
    w.Separator(first);
    first = false;
    w.out += "{\"index\":";
    AppendInt(static_cast<std::int64_t>(i), w.out);
    w.out += ",\"value\":";
    append(table[i], w.out);
    w.out += '}';
  }
  w.out += ']';
}

// Expects a new writer, since the root object is opened here. Members appear in the order of the
// calls, and each Break puts the next key on a new line, so moving a call changes the layout of
// the dump.
bool WriteJson(const TGaibuData& g, JsonWriter& w) {
  w.Open();
  // No comma is due yet, so this gives only a line break after the opening brace.
  w.Break();
  w.Bool("MojiCode", g.MojiCode);
  w.Break();
  w.Num("Jikukaku", g.Jikukaku);
  w.Break();
  w.Str("ZumenFile", g.ZumenFile);
  w.Break();
  w.Key("LGrpScale");
  w.out += '[';
  for (std::size_t i = 0; i < g.LGrpScale.size(); ++i) {
    w.Separator(i == 0);
    AppendJsonNumber(g.LGrpScale[i], w.out);
  }
  w.out += ']';
  w.Break();
  w.Num("ZumenXsize", g.ZumenXsize);
  w.Num("ZumenYsize", g.ZumenYsize);
  w.Break();
  w.Key("Mojisyu");
  w.out += '[';
  // Element 0 of the table is left out, so Mojisyu[1] becomes the first element of the JSON array,
  // and the separator test compares with 1 instead of 0.
  for (std::size_t k = 1; k < g.Mojisyu.size(); ++k) {
    w.Separator(k == 1);
    const TExMojisyu& m = g.Mojisyu[k];
    // Open writes no comma of its own, so the separator has to come before it. The last Close
    // leaves the comma state right for the "RGB" key.
    w.Open();
    w.Num("W", m.W);
    w.Num("H", m.H);
    w.Num("D", m.D);
    w.Int("C", m.C);
    w.Close();
  }
  w.out += ']';
  w.Break();
  // Zero stands for no nonzero value found, which makes the writing loop below run not at all.
  // With RGB[1] = 255, RGB[2] = 0, RGB[3] = 128 and zeros after that, lastRgb is 3 and the array
  // is [255,0,128]. RGB[0] is not looked at.
  std::size_t lastRgb = 0;
  for (std::size_t k = 1; k < g.RGB.size(); ++k) {
    if (g.RGB[k] != 0) lastRgb = k;
  }
  w.Key("RGB");
  w.out += '[';
  for (std::size_t k = 1; k <= lastRgb; ++k) {
    w.Separator(k == 1);
    AppendInt(g.RGB[k], w.out);
  }
  w.out += ']';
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

  // These two tests decide what is left out of the sparse tables. Whoever reads the dump has to
  // take an index that is not listed as 0 or empty, so a changed test changes the meaning of the
  // dump.
  const auto zero = [](std::int32_t v) { return v == 0; };
  const auto empty = [](const std::u16string& s) { return s.empty(); };
  const auto appendInt = [](std::int32_t v, std::string& out) { AppendInt(v, out); };
  const auto appendString = [](const std::u16string& s, std::string& out) { AppendJsonString(s, out); };
  WriteSparse(w, "LGrpStat", g.LGrpStat, zero, appendInt);
  w.Break();
  WriteSparse(w, "LGrpName", g.LGrpName, empty, appendString);
  w.Break();
  WriteSparse(w, "LayStat", g.LayStat, zero, appendInt);
  w.Break();
  WriteSparse(w, "LayName", g.LayName, empty, appendString);
  w.Break();

  // The counter is written as stored and is not derived from the array that follows.
  w.Int("IPointN", g.IPointN);
  w.Key("IPoints");
  w.out += '[';
  bool first = true;
  for (std::size_t k = 0; k < g.IPoints.size(); ++k) {
    const TExIndPoint& p = g.IPoints[k];
    // Slots without the flag are passed over, so "number" is needed to tell which point is meant.
    // If only slots 2 and 5 are set, the array has two elements, numbered 2 and 5.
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
  w.out += ']';
  w.Break();

  // Written as stored, even where the loop below is cut short by the length of the list.
  w.Int("EntN", g.EntN);
  w.Key("entities");
  w.out += "[\n";
  // The smaller of the two bounds keeps the loop inside the list: a counter of 10 with a list of 8
  // gives 8 entities.
  const std::int32_t count = g.EntN < g.EntNo.Length() ? g.EntN : g.EntNo.Length();
  for (std::int32_t i = 0; i < count; ++i) {
    // The break after the comma puts each entity on its own line. With no entities the array is
    // just two line breaks between the brackets, which is valid JSON.
    if (i > 0) w.out += ",\n";
    WriteEntity(w, g, g.EntNo[i]);
    // Called after each whole entity, so the buffer holds little more than kChunk plus one entity.
    // A failed write does not end the loop; the writer remembers it and the last Flush returns
    // false.
    w.MaybeFlush();
  }
  // Closes the array and the root object by hand, so no Close follows for the Open at the top.
  w.out += "\n]\n}\n";
  return w.Flush();
}

// ---------------------------------------------------------------------------
// Command lines

bool IsOption(const std::u16string& arg) { return arg.size() > 1 && arg[0] == u'-'; }

// Message text: a byte of a file name that is not UTF-8 shows as \xNN.
std::string Utf8(std::u16string_view text) { return platform::DisplayPath(text); }

// A 32-bit integer written as an optional minus and decimal digits, nothing else.
bool ParseInt32(std::u16string_view text, std::int32_t& value) {
  // The longest 32-bit value, -2147483648, has 11 characters. The limit also refuses longer
  // numbers padded with zeros, and it keeps the copy below short.
  if (text.empty() || text.size() > 16) return false;
  std::string narrow;
  for (const char16_t c : text) {
    // This has to come before the cast, which keeps only the low byte: U+0135 would otherwise turn
    // into the digit 5.
    if (c > 0x7F) return false;
    narrow += static_cast<char>(c);
  }
  const char* end = narrow.data() + narrow.size();
  // from_chars accepts neither blanks nor a plus sign in front and reports 2147483648 as out of
  // range. The test of ptr refuses trailing text; for "12x" value is already 12 when false is
  // returned, so a caller must not use it then.
  const auto result = std::from_chars(narrow.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// Tells why a file cannot serve as input, for the message.
std::string WhyUnreadable(const std::u16string& path) {
  // The folder test comes first, so a folder gets its own message whatever FileExists answers for
  // one.
  if (platform::FolderExists(path)) return "is a folder, not a file";
  if (!platform::FileExists(path)) return "no such file";
  return "cannot be read";
}

// Reads the exchange file; on failure writes the message and returns false.
bool ReadInput(const char* program, const std::u16string& path, TGaibuData& g, std::FILE* err) {
  // Lack of memory is told apart first, because the path tests in WhyUnreadable could only call
  // such a file unreadable.
  if (g.OpenTempFile(path)) return true;
  if (g.LastReadFailure() == TGaibuData::TReadFailure::kOutOfMemory) {
    std::fprintf(err, "%s: not enough memory to read %s\n", program, Utf8(path).c_str());
  } else {
    std::fprintf(err, "%s: %s: %s\n", program, Utf8(path).c_str(), WhyUnreadable(path).c_str());
  }
  return false;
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

const char kReemitUsage[] =
    "usage: exchange_reemit [options] INPUT OUTPUT\n"
    "\n"
    "Reads the exchange file INPUT and writes every entity in it back as drawing\n"
    "commands into OUTPUT, in UTF-8 when INPUT was UTF-8 and in the ANSI code\n"
    "page otherwise. Blocks are not written. The options override a setting for\n"
    "all entities at once; -1 (the default) keeps each entity's own value.\n"
    "\n"
    "  --layer-group N   layer group 0 to 15 (other values keep the own one)\n"
    "  --layer N         layer 0 to 15 (other values keep the own one)\n"
    "  --colour N        colour code; points and marks take it as point colour;\n"
    "                    10 gives solids the solid colour of --solid-colour\n"
    "  --line-type N     line-type code\n"
    "  --width N         width (written only when INPUT carried a width)\n"
    "  --text-colour N   makes every text free-size in colour N, keeping its sizes\n"
    "  --cc N            the texts' \"cc\" code 0 to 8\n"
    "  --solid-colour N  RGB value of solids, used with --colour 10\n"
    "  --polylines       writes the lines of each polyline together as one polyline\n"
    "  --overwrite       allows OUTPUT to be INPUT\n"
    "  --help            shows this text\n"
    "  --version         shows the version\n"
    "\n"
    "Values may also be given as --option=N. Exit code 0 when done, 1 when INPUT\n"
    "cannot be read or OUTPUT cannot be written, 2 for bad arguments.\n";

// Returns the exit code for bad arguments, so callers can return its result directly. The problem
// text may quote an argument, so it is passed as a value and not as the format, where a percent
// sign would be interpreted.
int Usage(const char* program, const char* usage, const std::string& problem, std::FILE* err) {
  std::fprintf(err, "%s: %s\n\n", program, problem.c_str());
  std::fputs(usage, err);
  return 2;
}

struct OverrideOption {
  std::u16string_view name;
  std::size_t position;  // in Overrides
};

// The positions must agree with the order in which ReemitEntities passes the overrides on, a[0] to
// a[7]. The order of the rows themselves does not matter.
const OverrideOption kOverrideOptions[] = {
    {u"--layer-group", 0}, {u"--layer", 1}, {u"--colour", 2},      {u"--line-type", 3},
    {u"--width", 4},       {u"--text-colour", 5}, {u"--cc", 6}, {u"--solid-colour", 7},
};

}  // namespace

// ---------------------------------------------------------------------------

void AppendJsonString(std::u16string_view text, std::string& out) {
  out += '"';
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      if (c < 0x20) {
        AppendEscape(c, out);
      } else {
        if (c == u'"' || c == u'\\') out += '\\';
        out += static_cast<char>(c);
      }
    } else if (c < 0x800) {
      // Two bytes, with five and six bits: U+00E9 gives C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // The bound on i is tested before the next unit is read, so a high surrogate at the end of
      // the text counts as unpaired. A low surrogate that comes first fails the 0xDBFF test and is
      // escaped as well.
      if (c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        // Each half carries ten bits above 0x10000. For D83D DE00 that is 0x10000 + 0xF400 + 0x200
        // = 0x1F600, written as F0 9F 98 80.
        const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
        // Skips the low half, which would otherwise be escaped as a lone surrogate on the next
        // turn.
        ++i;
      } else {
        // Not UTF-8-encodable; the escape keeps the code unit itself.
        AppendEscape(c, out);
      }
    } else {
      // Three bytes for the rest of the 16-bit range: U+3042 gives E3 81 82. Surrogates must be
      // handled before this branch, because their three-byte form is not valid UTF-8.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out += '"';
}

// JSON has no NaN or infinity, hence the null. to_chars ignores the locale, so the decimal sign is
// a point everywhere. The longest doubles, such as -2.2250738585072014e-308, take 24 characters,
// which fit the buffer.
void AppendJsonNumber(double value, std::string& out) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// out must not be null: the writer would then keep the text to itself. The fflush is part of the
// result because fwrite may only have filled the stream's buffer, and an error such as a full disk
// can show up only there.
bool WriteExchangeJson(const TGaibuData& g, std::FILE* out) {
  JsonWriter w(out);
  return WriteJson(g, w) && std::fflush(out) == 0;
}

// Without a file no write can fail, so the result of WriteJson is ignored. The move is explicit
// because out is a member of w, which a plain return would copy.
std::string ExchangeJson(const TGaibuData& g) {
  JsonWriter w(nullptr);
  WriteJson(g, w);
  return std::move(w.out);
}

int RunDump(const std::vector<std::u16string>& args, std::FILE* out, std::FILE* err) {
  static const char kProgram[] = "exchange_dump";
  std::vector<std::u16string> files;
  bool optionsEnded = false;
  for (const std::u16string& arg : args) {
    // Arguments are taken from left to right, so help wins only over what follows it: "--help --x"
    // returns 0 and "--x --help" returns 2.
    if (!optionsEnded && (arg == u"--help" || arg == u"-h")) {
      std::fputs(kDumpUsage, out);
      return 0;
    }
    if (!optionsEnded && arg == u"--") {
      // Everything after this is a file name, which lets a name that starts with a minus be given.
      // A lone "-" is a file name in any case, since IsOption wants more than one character.
      optionsEnded = true;
    } else if (!optionsEnded && IsOption(arg)) {
      return Usage(kProgram, kDumpUsage, "unknown option " + Utf8(arg), err);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 1) return Usage(kProgram, kDumpUsage, "expected one FILE", err);

  TGaibuData g;
  if (!ReadInput(kProgram, files[0], g, err)) return 1;
  // On failure part of the JSON may already be in out, since full chunks are written along the
  // way; the exit code is what tells a complete dump.
  if (!WriteExchangeJson(g, out)) {
    std::fprintf(err, "%s: writing the output failed\n", kProgram);
    return 1;
  }
  return 0;
}

// Fills options while it goes, so after kHelp or kBadArguments they may be partly set and should
// not be used. The problem text is set only for kBadArguments.
ParseOutcome ParseReemitArgs(const std::vector<std::u16string>& args, ReemitOptions& options,
                             std::string& problem) {
  std::vector<std::u16string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    if (optionsEnded || !IsOption(arg)) {
      files.push_back(arg);
      continue;
    }
    if (arg == u"--") {
      optionsEnded = true;
      continue;
    }
    if (arg == u"--help" || arg == u"-h") return ParseOutcome::kHelp;
    if (arg == u"--polylines") {
      options.polylines = true;
      continue;
    }
    if (arg == u"--overwrite") {
      options.overwrite = true;
      continue;
    }
    // Without an equals sign find gives npos and substr then takes the whole argument. "--layer=3"
    // gives the name "--layer" and the value "3".
    const std::size_t equals = arg.find(u'=');
    const std::u16string_view name = std::u16string_view(arg).substr(0, equals);
    const OverrideOption* option = nullptr;
    for (const OverrideOption& candidate : kOverrideOptions) {
      // Names are compared whole, so "--layer" does not match "--layer-group" and abbreviations
      // are unknown options.
      if (candidate.name == name) option = &candidate;
    }
    if (!option) {
      problem = "unknown option " + Utf8(arg);
      return ParseOutcome::kBadArguments;
    }
    std::u16string_view value;
    if (equals != std::u16string::npos) {
      value = std::u16string_view(arg).substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so that "--layer -1" works; "--layer
      // --polylines" therefore fails as a value that is not an integer.
      value = args[++i];
    } else {
      problem = "missing value after " + Utf8(name);
      return ParseOutcome::kBadArguments;
    }
    // The number goes straight into its slot, so the last of several equal options counts. An
    // empty value, as in "--colour=", is refused here; ranges are not checked.
    if (!ParseInt32(value, options.overrides[option->position])) {
      problem = Utf8(name) + " needs an integer, not \"" + Utf8(value) + "\"";
      return ParseOutcome::kBadArguments;
    }
  }
  // Counted only after all arguments are seen, so options may also stand between or after the two
  // names.
  if (files.size() != 2) {
    problem = "expected INPUT and OUTPUT";
    return ParseOutcome::kBadArguments;
  }
  options.input = files[0];
  options.output = files[1];
  if (options.input.empty() || options.output.empty()) {
    problem = "INPUT and OUTPUT must not be empty";
    return ParseOutcome::kBadArguments;
  }
  // Runs before anything is read or written, so a refused call leaves both files as they were.
  if (!options.overwrite && InputAtOutput(options.output, {options.input}) >= 0) {
    problem = "OUTPUT is INPUT; give --overwrite to replace it";
    return ParseOutcome::kBadArguments;
  }
  return ParseOutcome::kRun;
}

// Needs an object that has already been read. Both calls below take the same eight overrides in
// the same order, so the option for polylines changes only which of them runs.
void ReemitEntities(TGaibuData& g, const ReemitOptions& options) {
  const Overrides& a = options.overrides;
  g.S_Init();
  if (options.polylines) {
    g.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  } else {
    g.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  }
}

int RunReemit(const std::vector<std::u16string>& args, std::FILE* out, std::FILE* err) {
  static const char kProgram[] = "exchange_reemit";
  ReemitOptions options;
  std::string problem;
  switch (ParseReemitArgs(args, options, problem)) {
    case ParseOutcome::kHelp:
      std::fputs(kReemitUsage, out);
      return 0;
    case ParseOutcome::kBadArguments:
      return Usage(kProgram, kReemitUsage, problem, err);
    case ParseOutcome::kRun:
      break;
  }
  TGaibuData g;
  // SaveCommandFile is reached only after the read has succeeded. That order lets --overwrite name
  // one file for both, and it leaves OUTPUT alone when INPUT cannot be read.
  if (!ReadInput(kProgram, options.input, g, err)) return 1;
  ReemitEntities(g, options);
  // MojiCode, kept from reading, makes the save follow the input's encoding.
  if (!g.SaveCommandFile(options.output)) {
    std::fprintf(err, "%s: %s: cannot be written\n", kProgram, Utf8(options.output).c_str());
    return 1;
  }
  return 0;
}

}  // namespace exchange_tools
