#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "cli/program.h"
#include "sim/run/bench.h"
#include "sim/run/best_recordings.h"
#include "sim/run/options.h"
#include "sim/run/outputs.h"
#include "sim/run/progress.h"
#include "sim/run/run_outputs.h"
#include "sim/run/runner.h"
#include "sim/run/stop_signals.h"
#include "sim/tally/seed_ranges.h"
#include "sim/tally/tally_file.h"
#include "sim/views/csv.h"
#include "sim/views/json.h"
#include "sim/views/plot.h"
#include "sim/views/report.h"
#include "sim/views/run_view.h"
#include "sim/views/timing.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/real_file_system.h"

namespace {
using namespace quorb;

const Program kProgram("quorb-sim");

// No tally file of a real run comes near this; a larger one is refused before it fills memory.
constexpr std::size_t kLargestTallyFile = std::size_t{1} << 30;

// A run's figures, played or merged from saved files.
struct RunFigures {
    RunDescription run;
    RunTallies tallies;
    std::optional<double> seconds;  ///< a run's time; none for merged files
};

std::variant<RunFigures, int> mergeFiles(FileSystem& disk, const SimOptions& options) {
    ShardMerger merger;
    for (const std::string& name : options.mergeFiles) {
        std::string text;
        try {
            text = readWholeFile(disk, name, kLargestTallyFile);
        } catch (const FileError& error) {
            return kProgram.fail(error.what());
        }
        auto loaded = loadTallies(text);
        if (const auto* wrong = std::get_if<std::string>(&loaded)) {
            return kProgram.fail(name + " " + *wrong);
        }
        if (options.recordBest > 0) {
            if (auto refused = cannotRecord(name, std::get<SavedRun>(loaded))) {
                return kProgram.fail(*refused);
            }
        }
        if (auto refused = merger.add(name, std::get<SavedRun>(std::move(loaded)))) {
            return kProgram.fail(*refused);
        }
    }
    if (auto missing = merger.missingShard()) {
        return kProgram.fail(*missing);
    }
    SavedRun merged = merger.finish();
    return RunFigures{std::move(merged.run), std::move(merged.tallies), std::nullopt};
}

std::variant<RunFigures, int> playRun(const SimOptions& options, RunOutputs& outputs,
                                      const StopSignals& stop) {
    const RunRequest request = options.runRequest(&stop.requested());
    std::optional<CsvWriter> csv;
    if (std::optional<TextWriter> rows = outputs.csv()) {
        // A shard's rows are numbered as in the whole run, so that the shards' rows in turn
        // are the run's.
        const std::optional<Shard> shard = options.description().shard;
        csv.emplace(std::move(*rows), options.seed, options.policies,
                    shard ? shard->firstGame() : 0);
    }
    std::atomic<std::uint64_t> done{0};
    std::atomic<bool> finished{false};
    RunTallies tallies;
    const auto started = std::chrono::steady_clock::now();
    std::thread run([&] {
        tallies = runGames(request, done, csv ? &*csv : nullptr);
        finished = true;
    });
    showProgress(done, request.games * options.policies.size(), finished,
                 isatty(STDERR_FILENO) == 1);
    run.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    if (csv && !csv->ok()) {
        return kProgram.failWrite(outputs.csvName(), csv->error());
    }
    try {
        outputs.finishCsv();
    } catch (const FileError& error) {
        return kProgram.fail(error.what());
    }
    RunDescription played = options.description();
    played.seeds.front().games = tallies.games();  // all of them, or the first ones when stopped
    return RunFigures{std::move(played), std::move(tallies), elapsed.count()};
}

// The files beside the report: the saved tallies, the picture and the best games' recordings,
// each stopping the next; what went wrong, if anything.
std::optional<std::string> writeFiles(FileSystem& disk, const SimOptions& options,
                                      RunOutputs& outputs, const RunFigures& figures,
                                      const RunView& view, const std::string& started) {
    try {
        if (options.save) {
            outputs.save(saveTallies(figures.run, figures.tallies));
        }
        if (options.plot) {
            outputs.plot(plotSvg(view));
        }
        if (options.recordBest > 0) {
            writeBestRecordings(disk, figures.run, figures.tallies, options.recordBest,
                                options.recordFolder, started);
        }
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return std::nullopt;
}

// What a stopped run says before its figures: which games they hold, and how to play the rest.
std::string stoppedNote(const SimOptions& options, const RunFigures& figures, int signal) {
    const std::uint64_t played = figures.tallies.games();
    const SeedRange asked = options.seeds();
    const auto nextSeed = static_cast<std::uint32_t>(asked.first + played);  // mod 2^32
    return "Stopped by " + signalName(signal) + " after " + std::to_string(played) + " of " +
           std::to_string(asked.games) + " games: the figures are those of seeds " +
           seedRangesText(figures.run.seeds) + "; --seed " + std::to_string(nextSeed) +
           " --games " + std::to_string(asked.games - played) + " plays the rest.\n";
}

// The files, then the report; a file that fails still leaves the report to be printed, and
// then fails the run.
int emit(FileSystem& disk, const SimOptions& options, RunOutputs& outputs,
         const RunFigures& figures, const std::string& started, int stoppedBy, bool stderrClosed) {
    const RunView view = viewOf(figures.run, figures.tallies);
    const std::optional<std::string> fileProblem =
        writeFiles(disk, options, outputs, figures, view, started);
    std::string text;
    if (stoppedBy != 0) {
        const std::string note = stoppedNote(options, figures, stoppedBy);
        if (options.json) {
            std::fputs(("quorb-sim: " + note).c_str(), stderr);
        } else {
            text = note;
        }
    }
    text += options.json ? formatJson(view) : formatReport(view);
    if (!options.json && figures.seconds) {
        text += formatTiming(view, *figures.seconds);
    }
    const bool toStderr = outputs.plan().reportToStderr;
    int reportError = 0;
    try {
        kProgram.print(toStderr ? stderr : stdout, text);
    } catch (const FileError& error) {
        reportError = error.error();
    }
    if (fileProblem) {
        kProgram.fail(*fileProblem);
    }
    // Standard error cannot say that it failed.
    if (toStderr && (reportError != 0 || stderrClosed)) {
        return kFailed;
    }
    if (reportError != 0) {
        return kProgram.failWrite("standard output", reportError);
    }
    if (const int status = kProgram.finish(kSucceeded); status != kSucceeded) {
        return status;
    }
    if (fileProblem) {
        return kFailed;
    }
    return stoppedBy != 0 ? 128 + stoppedBy : kSucceeded;
}

// A closed standard error would hand its number to the next file opened, and may have to take
// the report: /dev/null takes its number, and a report sent there counts as not written.
bool coverClosedStandardError() {
    if (fcntl(STDERR_FILENO, F_GETFD) != -1) {
        return false;
    }
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && fd != STDERR_FILENO) {
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    return true;
}

// What the run's recordings say of their start, settled before the first game: the time, or
// the line that refuses it.
std::variant<std::string, int> recordingsStart(FileSystem& disk, const SimOptions& options) {
    if (options.recordBest == 0) {
        return std::string();
    }
    if (auto problem = folderProblem(disk, options.recordFolder)) {
        return kProgram.fail(*problem);
    }
    const auto start =
        recordingStart(std::getenv("SOURCE_DATE_EPOCH"), std::chrono::system_clock::now());
    if (!start) {
        return kProgram.fail("SOURCE_DATE_EPOCH must be a whole number of seconds since 1970");
    }
    return *start;
}

int runProgram(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseSimOptions(args);
    if (const auto* error = std::get_if<OptionError>(&parsed)) {
        return kProgram.refuse(error->message, kProgram.helpHint());
    }
    SimOptions options = std::get<SimOptions>(parsed);
    // A closed standard output would hand its number to the next file opened.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        return kProgram.failWrite("standard output", errno);
    }
    const bool stderrClosed = coverClosedStandardError();
    if (options.help || options.version) {
        std::fputs((options.help ? simUsage() : simVersion()).c_str(), stdout);
        return kProgram.finish(kSucceeded);
    }
    if (options.threads == 0) {
        options.threads = std::max(1U, std::thread::hardware_concurrency());
    }
    if (options.bench) {
        std::fputs(runBenchmark(options).c_str(), stdout);
        return kProgram.finish(kSucceeded);
    }
    if (auto problem = sharedOutputProblem(options)) {
        return kProgram.refuse(*problem, kProgram.helpHint());
    }
    RealFileSystem disk;
    const auto started = recordingsStart(disk, options);
    if (const int* status = std::get_if<int>(&started)) {
        return *status;
    }
    StopSignals stop;
    std::optional<RunOutputs> outputs;
    try {
        outputs.emplace(disk, kProgram, options, stop);
    } catch (const FileError& error) {
        return kProgram.fail(error.what());
    }
    auto figures = options.merge ? mergeFiles(disk, options) : playRun(options, *outputs, stop);
    if (const int* status = std::get_if<int>(&figures)) {
        return *status;
    }
    const int stoppedBy = stop.signal();
    if (stoppedBy != 0 && (options.merge || std::get<RunFigures>(figures).tallies.games() == 0)) {
        return kProgram.fail("stopped by " + signalName(stoppedBy) + " before any game was played");
    }
    return emit(disk, options, *outputs, std::get<RunFigures>(figures),
                std::get<std::string>(started), stoppedBy, stderrClosed);
}
}  // namespace

int main(int argc, char** argv) {
    // Out of memory or threads: said in one line, as every other failure.
    return kProgram.run([&] { return runProgram(argc, argv); });
}
