/*
 * Holds a run's output files from their making until each is committed. The constructor opens them
 * by the plan, the writer from csv() fills the CSV file until finishCsv commits it, and save and
 * plot write and commit in one step. An output without an AtomicFile goes to standard output.
 */
#include "sim/run/run_outputs.h"

#include <cstdio>

#include "cli/program.h"

namespace quorb {

namespace {
// Made before the first game, and named to the signals that may end the run before it is
// whole.
void open(std::optional<AtomicFile>& file, FileSystem& files, const std::string& path,
          StopSignals& stop) {
    file.emplace(files, path);
    stop.removeOnSecond(file->temporary());
}

void writeWhole(std::optional<AtomicFile>& file, std::string_view text) {
    file->write(text);
    file->commit();
}
}  // namespace

RunOutputs::RunOutputs(FileSystem& files, const Program& program, const SimOptions& options,
                       StopSignals& stop)
    : program_(program), plan_(planOutputs(options)) {
    if (options.csv) {
        csvName_ = plan_.csvToStdout ? "standard output" : *options.csv;
        if (!plan_.csvToStdout) {
            open(csv_, files, *options.csv, stop);
        }
    }
    if (options.save && !plan_.saveToStdout) {
        open(save_, files, *options.save, stop);
    }
    if (options.plot) {
        open(plot_, files, *options.plot, stop);
    }
}

std::optional<TextWriter> RunOutputs::csv() {
    if (csv_) {
        // The writer keeps a pointer to this object, so it must not outlive it.
        return [this](std::string_view text) { csv_->write(text); };
    }
    if (plan_.csvToStdout) {
        return [this](std::string_view text) { program_.print(stdout, text); };
    }
    return std::nullopt;
}

void RunOutputs::finishCsv() {
    if (csv_) {
        csv_->commit();
    }
}

void RunOutputs::save(std::string_view text) {
    if (save_) {
        writeWhole(save_, text);
    } else {
        program_.print(stdout, text);
    }
}

// Call this only with --plot: otherwise plot_ is empty and must not be dereferenced.
void RunOutputs::plot(std::string_view svg) { writeWhole(plot_, svg); }

}  // namespace quorb
