/*
 * Hands out the version the build defines, or "unknown" when it defines none.
 */
#include "sim/tally/version_number.h"

#ifndef QUORB_VERSION
#define QUORB_VERSION "unknown"
#endif

namespace quorb {

std::string_view versionNumber() { return QUORB_VERSION; }

}  // namespace quorb
