/*
 * Settles which outputs go to the standard streams and looks for two that would end up in one
 * place. sharedOutputProblem starts from planOutputs, since an output sent to "-" has no path to
 * compare and standard output's own identity is listed instead. It returns the text of the first
 * clash found, or nullopt.
 */
#include "sim/run/outputs.h"

#include <unistd.h>

#include <vector>

#include "cli/file_identity.h"

namespace quorb {

namespace {

struct Output {
    std::string name;
    FileIdentity identity;
};

}  // namespace

OutputPlan planOutputs(const SimOptions& options) {
    OutputPlan plan;
    plan.csvToStdout = options.csv && *options.csv == "-";
    plan.saveToStdout = options.save && *options.save == "-";
    plan.reportToStderr = plan.csvToStdout || plan.saveToStdout;
    return plan;
}

std::optional<std::string> sharedOutputProblem(const SimOptions& options) {
    const OutputPlan plan = planOutputs(options);
    if (plan.csvToStdout && plan.saveToStdout) {
        return "--csv - and --save - cannot both go to standard output";
    }
    std::vector<Output> outputs;
    if (options.csv && !plan.csvToStdout) {
        outputs.push_back({"--csv " + *options.csv, identityOfPath(*options.csv)});
    }
    if (options.save && !plan.saveToStdout) {
        outputs.push_back({"--save " + *options.save, identityOfPath(*options.save)});
    }
    if (options.plot) {
        outputs.push_back({"--plot " + *options.plot, identityOfPath(*options.plot)});
    }
    if (auto out = identityOfDescriptor(STDOUT_FILENO)) {
        outputs.push_back({"standard output", *out});
    }
    // Standard error is compared only when the report goes there, which takes a "-" for --csv or
    // --save.
    if (plan.reportToStderr) {
        if (auto err = identityOfDescriptor(STDERR_FILENO)) {
            outputs.push_back({"standard error, where the report goes,", *err});
        }
    }
    // With j starting past i, each pair is compared once and no output with itself.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (cannotShare(outputs[i].identity, outputs[j].identity)) {
                return outputs[i].name + " and " + outputs[j].name + " are the same file";
            }
        }
    }
    return std::nullopt;
}

}  // namespace quorb
