// Two command-line tools for people who build on the exchange library, with
// their logic here so that it can be tested in-process:
//
//   exchange_dump FILE                      everything the reader stored, as JSON
//   exchange_reemit [options] INPUT OUTPUT  the entities read, written back as commands
//
// JSON layout of the dump (UTF-8, one object; keys are the field names of the
// exchange object and of its records):
//   "MojiCode", "Jikukaku", "ZumenFile", "LGrpScale" (16 numbers),
//   "ZumenXsize", "ZumenYsize",
//   "Mojisyu"  10 objects {"W","H","D","C"}; element i is text type i + 1,
//   "RGB"      the "hrgb" values up to the last nonzero one; element i is
//              RGB[i + 1], so zeros between nonzero values are kept and a file
//              without "hrgb" gives [],
//   "Zusun", "AreaX1", "AreaY1", "AreaX2", "AreaY2",
//   "CurLGrp", "CurLay", "CurCol", "CurLtp", "CurWid", "CurMjs", "CurMjsW",
//   "CurMjsH", "CurMjsD", "CurMjsC", "CurFont", "WidF",
//   "LGrpStat", "LGrpName", "LayStat", "LayName"
//              only the entries that differ from their default (0, empty), as
//              {"index": i, "value": v}; a layer's index is group * 16 + layer,
//   "IPointN", "IPoints"
//              the points the host gave, as {"number", "x", "y", "sta"},
//   "EntN", "entities"
//              one object per entry of the entity order, in that order, on a
//              line of its own: "kind" (the kind code), "index" (the index in
//              the list of its kind), "att" {"IPNo","LGrp","Lay","Col","Ltp",
//              "Wid","Attr"}, then every field of the record in declared order;
//              a dimension's "lin" and "txt" are nested records with their own
//              "att". ("kind"/"index" rather than "yn"/"no", because a text's
//              own "no" is its text kind.)
// Numbers are written in the shortest form that reads back to the same double
// (-0 stays -0); a value that is not finite is written as null. Strings escape
// '"', '\' and every character below U+0020 (as \u00XX); a surrogate that is
// not half of a pair is written as its own \uXXXX escape, so that the UTF-16
// text is kept exactly.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"

namespace exchange_tools {

/// Appends the text as a JSON string literal, quotes included, in UTF-8.
void AppendJsonString(std::u16string_view text, std::string& out);
/// Appends the shortest decimal form that reads back to the same double;
/// null for NaN and infinities.
void AppendJsonNumber(double value, std::string& out);

/// Writes the JSON of everything the reader stored in g to out, in chunks of
/// about a megabyte. False when a write fails.
bool WriteExchangeJson(const TGaibuData& g, std::FILE* out);
/// The same JSON as one string.
std::string ExchangeJson(const TGaibuData& g);

/// The program exchange_dump: args without the program name; the JSON goes to
/// out, usage and messages to err (the help to out). Returns the exit code:
/// 0 done, 1 input unreadable or output failed, 2 bad arguments.
int RunDump(const std::vector<std::u16string>& args, std::FILE* out, std::FILE* err);

/// The eight override values of re-emission, in the order of S_EntAll's
/// arguments: layer group, layer, colour, line type, width, text colour,
/// "cc" code, solid colour. -1 keeps each entity's own value.
using Overrides = std::array<std::int32_t, 8>;

struct ReemitOptions {
  Overrides overrides{-1, -1, -1, -1, -1, -1, -1, -1};
  bool polylines = false;  ///< S_EntAllp in place of S_EntAll
  bool overwrite = false;  ///< OUTPUT may be INPUT itself
  std::u16string input;
  std::u16string output;
};

enum class ParseOutcome { kRun, kHelp, kBadArguments };

/// Reads the command line of exchange_reemit (without the program name).
/// On kBadArguments, problem says what is wrong.
ParseOutcome ParseReemitArgs(const std::vector<std::u16string>& args, ReemitOptions& options,
                             std::string& problem);

/// Resets the pen state and writes every entity held back into g's output
/// buffer with the overrides: S_Init, then S_EntAll or S_EntAllp.
void ReemitEntities(TGaibuData& g, const ReemitOptions& options);

/// The program exchange_reemit; exit codes as RunDump, and 2 also when OUTPUT
/// is INPUT without --overwrite.
int RunReemit(const std::vector<std::u16string>& args, std::FILE* out, std::FILE* err);

}  // namespace exchange_tools
