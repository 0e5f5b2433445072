// exchange_reemit [options] INPUT OUTPUT: the entities read from an exchange
// file, written back as drawing commands with overrides. The logic is here so
// that it can be tested in-process.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"

namespace tools {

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
ParseOutcome ParseReemitArgs(const std::vector<std::u16string>& args, ReemitOptions& options, std::string& problem,
                             platform::FileSystem& files = platform::RealFileSystem());

/// Resets the pen state and writes every entity held back into g's output
/// buffer with the overrides: S_Init, then S_EntAll or S_EntAllp.
void ReemitEntities(TGaibuData& g, const ReemitOptions& options);

/// The program exchange_reemit: args without the program name; the help goes
/// to out, usage and messages to err. Returns the exit code: 0 done, 1 INPUT
/// unreadable or OUTPUT not written, 2 bad arguments, and also when OUTPUT is
/// INPUT without --overwrite.
int RunReemit(const std::vector<std::u16string>& args, std::FILE* out, std::FILE* err,
              platform::FileSystem& files = platform::RealFileSystem());

}  // namespace tools
