// exchange_reemit [options] INPUT OUTPUT: the entities of an exchange file
// written back as drawing commands, with overrides (see --help).
#include <cstdio>
#include <string>
#include <vector>

#include "gaibu/platform/system.h"
#include "gaibu/version.h"
#include "exchange_reemit.h"

namespace {

int Run(const std::vector<std::u16string>& args) { return tools::RunReemit(args, stdout, stderr); }

}  // namespace

GAIBU_MAIN("exchange_reemit", GAIBU_VERSION, Run)
