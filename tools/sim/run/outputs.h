#pragma once

#include <optional>
#include <string>

#include "sim/run/options.h"

namespace quorb {

/// Where a run's outputs go: "-" sends --csv or --save to standard output, and then the
/// report goes to standard error.
struct OutputPlan {
    bool csvToStdout = false;
    bool saveToStdout = false;
    bool reportToStderr = false;
};

OutputPlan planOutputs(const SimOptions& options);

/// Why these outputs cannot be written as asked, before any game is played: both on standard
/// output, or two of them the same file (the same path, or the same device and inode,
/// standard output and error included). Terminals and /dev/null hold nothing to lose and
/// may be shared.
std::optional<std::string> sharedOutputProblem(const SimOptions& options);

}  // namespace quorb
