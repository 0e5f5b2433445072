// What the command lines of exchange_dump and exchange_reemit share: telling
// options from files, reading the input with a message that says why it
// failed, and the usage error.
#pragma once

#include <cstdio>
#include <string>

#include "gaibu/exchange/gaibu_data.h"

namespace tools {

/// An argument that starts with a dash and is more than the dash alone.
bool IsOption(const std::u16string& arg);

/// Reads the exchange file into g; on failure writes "program: ..." with the
/// reason (no such file, a folder, not enough memory) to err and returns false.
bool ReadInput(const char* program, const std::u16string& path, TGaibuData& g, std::FILE* err,
               platform::FileSystem& files = platform::RealFileSystem());

/// Writes "program: problem", a blank line and the usage text to err; returns
/// the exit code of bad arguments, 2.
int Usage(const char* program, const char* usage, const std::string& problem, std::FILE* err);

}  // namespace tools
