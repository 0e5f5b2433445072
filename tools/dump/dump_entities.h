// One entity of the dump: its kind, its index, its attributes and every field
// of its record, under the field names of the record.
#pragma once

#include <cstdint>

#include "gaibu/exchange/gaibu_data.h"
#include "json_writer.h"

namespace tools {

/// Writes the object of position i of g's entity order: "kind", "index", then
/// "att" and the record's fields in declared order (a dimension's "lin" and
/// "txt" as nested records with their own "att"). An entry that names no
/// record gives the kind and the index alone.
void WriteEntityJson(JsonWriter& w, const TGaibuData& g, std::int32_t i);

}  // namespace tools
