// The handle's life, the library's version and folder, and the statuses with
// their messages; the helpers that set a failing call's message.
#include "gaibu/gaibu_c.h"

#include <string>

#include "gaibu/platform/native_text.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/x87.h"
#include "gaibu/version.h"

#include "capi_internal.h"

using namespace capi;

namespace capi {

int32_t Fail(gaibu_exchange* exchange, int32_t status, const std::string& what) {
  exchange->message = std::string(gaibu_status_message(status)) + ": " + what;
  return status;
}

int32_t Null(gaibu_exchange* exchange) {
  if (exchange) {
    try {
      exchange->message = gaibu_status_message(GAIBU_NULL);
    } catch (...) {
    }
  }
  return GAIBU_NULL;
}

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

int32_t OutOfRange(gaibu_exchange* exchange, const char* what, int32_t value) {
  return Fail(exchange, GAIBU_OUT_OF_RANGE, std::string(what) + " " + std::to_string(value));
}

}  // namespace capi

extern "C" {

const char* gaibu_version(void) { return GAIBU_VERSION; }

const char* gaibu_executable_folder(void) {
  // The executable does not move while it runs: worked out once, on the
  // first call (a thread-safe initialisation), and kept for the process.
  static const std::string folder = [] {
    try {
      const std::u16string folder = platform::ExecutableFolder();
#ifdef _WIN32
      return platform::ToUtf8(folder);
#else
      return platform::NativePath(folder);  // the name's own bytes
#endif
    } catch (...) {
      return std::string();
    }
  }();
  return folder.c_str();
}

const char* gaibu_status_message(int32_t status) {
  switch (status) {
    case GAIBU_OK:
      return "done";
    case GAIBU_UNREADABLE:
      return "the file is missing or could not be read to its end";
    case GAIBU_NO_MEMORY:
      return "not enough memory";
    case GAIBU_NULL:
      return "a handle or pointer that must be given is null";
    case GAIBU_OUT_OF_RANGE:
      return "a value outside its range";
    case GAIBU_BAD_TEXT:
      return "text that is not UTF-8";
    case GAIBU_NOT_SAVED:
      return "the file could not be written whole";
    case GAIBU_RECORD_SIZE:
      return "a record's struct_size is too small";
    case GAIBU_FAILED:
      return "an unexpected failure inside the library";
    case GAIBU_LEFT_OUT:
      return "the entity was left out";
    default:
      return "unknown status";
  }
}

const char* gaibu_errmsg(const gaibu_exchange* exchange) {
  return exchange ? exchange->message.c_str() : gaibu_status_message(GAIBU_NULL);
}

int32_t gaibu_new(gaibu_exchange** out) {
  if (!out) return GAIBU_NULL;
  *out = nullptr;
  return Guarded(nullptr, [out] {
    *out = new gaibu_exchange;
    return GAIBU_OK;
  });
}

void gaibu_free(gaibu_exchange* exchange) {
  const platform::FloatingPointGuard state;
  delete exchange;
}

}  // extern "C"
