#include "sim/run/outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace quorb {

namespace {

// What names one file: its device and inode, or, for a file not made yet, the path it will
// have (its folder made absolute).
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
    bool shareable = false;  // a terminal or /dev/null
    bool operator==(const Identity& other) const {
        return exists == other.exists &&
               (exists ? device == other.device && inode == other.inode : path == other.path);
    }
};

Identity fromStat(const struct stat& info) {
    Identity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.shareable = S_ISCHR(info.st_mode);
    return identity;
}

Identity ofPath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return fromStat(info);
    }
    Identity identity;
    std::error_code error;
    identity.path =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error).string();
    return identity;
}

std::optional<Identity> ofDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return fromStat(info);
}

struct Output {
    std::string name;
    Identity identity;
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
        outputs.push_back({"--csv " + *options.csv, ofPath(*options.csv)});
    }
    if (options.save && !plan.saveToStdout) {
        outputs.push_back({"--save " + *options.save, ofPath(*options.save)});
    }
    if (options.plot) {
        outputs.push_back({"--plot " + *options.plot, ofPath(*options.plot)});
    }
    if (auto out = ofDescriptor(STDOUT_FILENO)) {
        outputs.push_back({"standard output", *out});
    }
    if (plan.reportToStderr) {
        if (auto err = ofDescriptor(STDERR_FILENO)) {
            outputs.push_back({"standard error, where the report goes,", *err});
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const Identity& a = outputs[i].identity;
            if (!a.shareable && a == outputs[j].identity) {
                return outputs[i].name + " and " + outputs[j].name + " are the same file";
            }
        }
    }
    return std::nullopt;
}

}  // namespace quorb
