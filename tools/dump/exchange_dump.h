// exchange_dump FILE: everything the reader stored, as JSON. The logic is here
// so that it can be tested in-process.
//
// JSON layout of the dump (UTF-8, one object; keys are the field names of the
// exchange object and of its records). Its exact definition, with the fields of
// each entity kind and the ranges of the values, is the JSON Schema beside this
// file, exchange_dump.schema.json (checked against the dump of every exchange
// file the tests keep, tests/dump_schema.py); docs/dump.md explains it. In short:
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
// (-0 stays -0); a value that is not finite is written as null. Strings are
// written as AppendJsonString (tools/dump/json_writer.h) writes them, so that the
// UTF-16 text is kept exactly.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"

namespace tools {

/// Writes the JSON of everything the reader stored in g to out, in chunks of
/// about a megabyte. False when a write fails.
bool WriteExchangeJson(const TGaibuData& g, std::FILE* out);
/// The same JSON as one string.
std::string ExchangeJson(const TGaibuData& g);

/// The program exchange_dump: args without the program name; the JSON goes to
/// out, usage and messages to err (the help to out). Returns the exit code:
/// 0 done, 1 input unreadable or output failed, 2 bad arguments.
int RunDump(const std::vector<std::u16string>& args, std::FILE* out, std::FILE* err);

}  // namespace tools
