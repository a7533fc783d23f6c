/*
 * Gives the version set at build time, or "unknown" without one.
 */
#include "storage/version.h"

#ifndef QUORB_VERSION
#define QUORB_VERSION "unknown"
#endif

namespace quorb {

std::string_view programVersion() { return QUORB_VERSION; }

}  // namespace quorb
