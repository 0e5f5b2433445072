// What the C interface's sources share: the handle behind gaibu_exchange and
// the way every entry point runs. Every entry point sets the floating-point
// state the library computes with, catches every exception and turns it into
// a status, and gives the caller's state back on return. Not installed; the
// library is built with hidden visibility, so none of this leaves it.
#pragma once

#include "gaibu/gaibu_c.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/x87.h"

struct gaibu_exchange {
  TGaibuData data;
  std::string message;  // of the last failing call
  // Text handed out, one place per kind of call (see the header).
  std::string drawingFile, font, groupName, layerName;
  std::string settingsFile, settingsFont;  // of gaibu_get_settings
  std::vector<std::string> layerNames;     // of gaibu_get_layers: the 16 groups', then the 256 layers'

  std::string entityFont, entityText, dimensionFont, dimensionText, blockName;
  std::string batchSlots[5];  // of gaibu_get_entities, one per TextSlot
  std::string batchTexts;     // the texts of the last gaibu_get_entities
};

// The C interface's own helpers, out of the way of the exchange library's.
namespace capi {

// Runs the body of an entry point: the status it returns, GAIBU_NO_MEMORY
// for std::bad_alloc and GAIBU_FAILED for any other exception; the handle's
// message follows.
template <typename Body>
int32_t Guarded(gaibu_exchange* exchange, Body&& body) {
  const platform::FloatingPointGuard state;
  int32_t status = GAIBU_FAILED;
  try {
    if (exchange) exchange->message.clear();
    status = body();
  } catch (const std::bad_alloc&) {
    status = GAIBU_NO_MEMORY;
  } catch (...) {
    status = GAIBU_FAILED;
  }
  if (exchange && status != GAIBU_OK && exchange->message.empty()) {
    try {
      exchange->message = gaibu_status_message(status);
    } catch (...) {
    }
  }
  return status;
}

int32_t Fail(gaibu_exchange* exchange, int32_t status, const std::string& what);

// Copies a filled record into the caller's, no more than its size.
template <typename Record>
int32_t Deliver(gaibu_exchange* exchange, Record& filled, Record* out, std::size_t firstSize) {
  if (out->struct_size < firstSize) {
    return Fail(exchange, GAIBU_RECORD_SIZE,
                "struct_size " + std::to_string(out->struct_size) + ", at least " + std::to_string(firstSize));
  }
  const std::size_t size = out->struct_size < sizeof(Record) ? out->struct_size : sizeof(Record);
  filled.struct_size = out->struct_size;
  std::memcpy(static_cast<void*>(out), &filled, size);
  return GAIBU_OK;
}

// Text for the caller: always valid UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf8(std::u16string_view text);

// A pointer that must be given is null: the status, and its message on the
// handle when there is one.
int32_t Null(gaibu_exchange* exchange);

bool InRange(int32_t value, int32_t low, int32_t high);

int32_t OutOfRange(gaibu_exchange* exchange, const char* what, int32_t value);

// Strict UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF)
// into UTF-16; false for anything else.
bool FromText(const char* text, std::u16string& out);

// A path argument as the platform's file functions take it. Linux file names
// are bytes: those outside valid UTF-8 are kept (as the lone surrogate
// U+DC00 + byte), so that every name a caller finds can be opened. Windows
// names are UTF-16, so the path must be UTF-8.
bool FromPath(const char* path, std::u16string& out);

// Runs an entity command: GAIBU_LEFT_OUT with the reason when the writer
// left the entity out.
template <typename Write>
int32_t WriteEntity(gaibu_exchange* exchange, Write&& write) {
  const TGaibuData::TLeftOut before = exchange->data.LeftOut();
  write();
  const TGaibuData::TLeftOut& after = exchange->data.LeftOut();
  if (after.degenerate != before.degenerate) return Fail(exchange, GAIBU_LEFT_OUT, "degenerate geometry");
  if (after.outOfRange != before.outOfRange) return Fail(exchange, GAIBU_LEFT_OUT, "a code outside its range");
  if (after.notFinite != before.notFinite) return Fail(exchange, GAIBU_LEFT_OUT, "a value that is not finite");
  return GAIBU_OK;
}

// Entry points that hand a value to a command and write whatever it writes.
template <typename Command>
int32_t Simple(gaibu_exchange* exchange, Command&& command) {
  if (!exchange) return GAIBU_NULL;
  return Guarded(exchange, [exchange, &command] {
    command(exchange->data);
    return GAIBU_OK;
  });
}

// The same with a text argument, which must be UTF-8.
template <typename Command>
int32_t WithText(gaibu_exchange* exchange, const char* text, Command&& command) {
  if (!exchange || !text) return Null(exchange);
  return Guarded(exchange, [exchange, text, &command] {
    std::u16string converted;
    if (!FromText(text, converted)) return Fail(exchange, GAIBU_BAD_TEXT, "not UTF-8");
    return command(exchange->data, converted);
  });
}

// An entity command.
template <typename Command>
int32_t Entity(gaibu_exchange* exchange, Command&& command) {
  if (!exchange) return GAIBU_NULL;
  return Guarded(exchange, [exchange, &command] { return WriteEntity(exchange, [&] { command(exchange->data); }); });
}

// A solid by its corners, through write (the command or the builder).
template <typename Write>
int32_t Solid(gaibu_exchange* exchange, int32_t corners, const double* x, const double* y, Write&& write) {
  if (!exchange || !x || !y) return Null(exchange);
  return Guarded(exchange, [&] {
    if (!InRange(corners, 2, 4)) return OutOfRange(exchange, "solid corners", corners);
    return WriteEntity(exchange, [&] { write(exchange->data, corners, x, y); });
  });
}

// The values of a circular solid.
struct TCircular {
  double x, y, r, h, ka, sa, da, codeOrInner;
};

// A circular solid of a kind, through write (the command or the builder),
// with its code when the kind has one: a whole number, or else no code of
// any range.
template <typename Write>
int32_t CircularSolid(gaibu_exchange* exchange, int32_t kind, const TCircular& c, Write&& write) {
  if (!exchange) return GAIBU_NULL;
  return Guarded(exchange, [&] {
    if (!InRange(kind, GAIBU_CIRCULAR_SOLID, GAIBU_CIRCULAR_SOLID_G)) return OutOfRange(exchange, "kind", kind);
    const bool whole = c.codeOrInner >= INT32_MIN && c.codeOrInner <= INT32_MAX &&
                       static_cast<double>(static_cast<int32_t>(c.codeOrInner)) == c.codeOrInner;
    const int32_t code = whole ? static_cast<int32_t>(c.codeOrInner) : INT32_MIN;
    return WriteEntity(exchange, [&] { write(exchange->data, kind, c, code); });
  });
}

}  // namespace capi
