#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/run/options.h"
#include "sim/run/outputs.h"
#include "sim/run/stop_signals.h"
#include "sim/views/csv.h"
#include "storage/file_system.h"
#include "storage/files.h"

namespace quorb {

class Program;

/// The files a run writes, owned for the run: each made in its folder before the first game, so
/// that a path that cannot be written fails at once, and put in place only when whole. What
/// goes to standard output instead ("-") is written there as it comes.
class RunOutputs {
  public:
    /// Makes the temporary files of --csv, --save and --plot, each named to stop so that a
    /// second signal removes it. Throws FileError.
    RunOutputs(FileSystem& files, const Program& program, const SimOptions& options,
               StopSignals& stop);

    const OutputPlan& plan() const { return plan_; }
    /// Where the CSV rows go; nothing without --csv.
    std::optional<TextWriter> csv();
    /// What a failed CSV write names: the file, or standard output.
    const std::string& csvName() const { return csvName_; }
    /// Puts the CSV file in place, once every row is written. Throws FileError.
    void finishCsv();
    /// Writes the run's saved tallies, whole, to their file or standard output. Throws FileError.
    void save(std::string_view text);
    /// Writes the picture, whole, to its file. Throws FileError.
    void plot(std::string_view svg);

  private:
    const Program& program_;
    OutputPlan plan_;
    std::string csvName_;
    std::optional<AtomicFile> csv_;
    std::optional<AtomicFile> save_;
    std::optional<AtomicFile> plot_;
};

}  // namespace quorb
