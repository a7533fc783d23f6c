#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "storage/files.h"
#include "sim/run/bench.h"
#include "sim/run/best_recordings.h"
#include "sim/run/options.h"
#include "sim/run/outputs.h"
#include "sim/run/progress.h"
#include "sim/run/runner.h"
#include "sim/run/stop_signals.h"
#include "sim/tally/seed_ranges.h"
#include "sim/tally/tally_file.h"
#include "sim/views/csv.h"
#include "sim/views/json.h"
#include "sim/views/plot.h"
#include "sim/views/report.h"

namespace {
using namespace quorb;

constexpr std::size_t kLargestTallyFile = std::size_t{1} << 30;

// Every way out with a problem says so in one line and exits with 1.
int fail(const std::string& message) {
    std::fprintf(stderr, "quorb-sim: %s\n", message.c_str());
    return 1;
}

int failWrite(const std::string& what, int error) {
    return fail("cannot write " + what + ": " + std::strerror(error != 0 ? error : EIO));
}

bool writeAll(std::FILE* stream, const std::string& text) {
    errno = 0;
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::ferror(stream) == 0;
}

// Standard output is checked at the end, once all is written and flushed.
int finish() {
    errno = 0;
    if (std::ferror(stdout) != 0 || std::fflush(stdout) != 0) {
        const int error = errno;
        std::fclose(stdout);
        return failWrite("standard output", error);
    }
    errno = 0;
    if (std::fclose(stdout) != 0) {
        return failWrite("standard output", errno);
    }
    return 0;
}

// Reads a whole file into text; what went wrong otherwise.
std::optional<std::string> readFile(const std::string& name, std::string& text) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    std::array<char, 1 << 16> block{};
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        text.append(block.data(), got);
        if (text.size() > kLargestTallyFile) {
            std::fclose(file);
            return std::string("is too large to be a tally file");
        }
    }
    const int error = std::ferror(file) != 0 ? errno : 0;
    std::fclose(file);
    if (error != 0) {
        return std::string("cannot be read: ") + std::strerror(error);
    }
    return std::nullopt;
}

struct Outcome {
    RunDescription run;
    RunTallies tallies;
    std::optional<double> seconds;  ///< a run's time; none for merged files
};

std::variant<Outcome, int> mergeFiles(const SimOptions& options) {
    ShardMerger merger;
    for (const std::string& name : options.mergeFiles) {
        std::string text;
        if (auto fault = readFile(name, text)) {
            return fail(name + " " + *fault);
        }
        auto loaded = loadTallies(text);
        if (const auto* wrong = std::get_if<std::string>(&loaded)) {
            return fail(name + " " + *wrong);
        }
        if (options.recordBest > 0) {
            if (auto refused = cannotRecord(name, std::get<SavedRun>(loaded))) {
                return fail(*refused);
            }
        }
        if (auto refused = merger.add(name, std::get<SavedRun>(std::move(loaded)))) {
            return fail(*refused);
        }
    }
    SavedRun merged = merger.finish();
    return Outcome{std::move(merged.run), std::move(merged.tallies), std::nullopt};
}

// The files a run writes, each made in its folder before the first game, so that a path
// that cannot be written fails at once, and renamed into place only when whole.
struct OutputFiles {
    std::optional<AtomicFile> csv;
    std::optional<AtomicFile> save;
    std::optional<AtomicFile> plot;
};

std::variant<Outcome, int> playRun(const SimOptions& options, OutputFiles& files,
                                   const StopSignals& stop) {
    RunRequest request;
    request.settings = options.settings;
    request.policies = options.policies;
    request.cells = options.byProfession || options.byAlignment;
    request.devoteeCells = options.byDevotee;
    request.pairs = options.pairs;
    request.games = options.games;
    request.firstSeed = options.seed;
    request.threads = options.threads;
    request.stop = &stop.requested();

    const bool csvOut = planOutputs(options).csvToStdout;
    std::FILE* csvFile = nullptr;
    if (files.csv) {
        const int fd = ::dup(files.csv->fd());
        csvFile = fd < 0 ? nullptr : ::fdopen(fd, "w");
        if (csvFile == nullptr) {
            if (fd >= 0) {
                ::close(fd);
            }
            return failWrite(*options.csv, errno);
        }
    } else if (csvOut) {
        csvFile = stdout;
    }
    std::optional<CsvWriter> csv;
    if (csvFile != nullptr) {
        csv.emplace(csvFile, options.seed, options.policies);
    }
    const std::string csvName = csvOut ? "standard output" : options.csv.value_or("");

    std::atomic<std::uint64_t> done{0};
    std::atomic<bool> finished{false};
    RunTallies tallies;
    const auto started = std::chrono::steady_clock::now();
    std::thread run([&] {
        tallies = runGames(request, done, csv ? &*csv : nullptr);
        finished = true;
    });
    showProgress(done, options.games * options.policies.size(), finished,
                 isatty(STDERR_FILENO) == 1);
    run.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

    bool csvWritten = !csv || csv->ok();
    int csvError = csv && !csv->ok() ? csv->error() : 0;
    if (files.csv) {
        errno = 0;
        if (std::fclose(csvFile) != 0 && csvWritten) {
            csvWritten = false;
            csvError = errno;
        }
    }
    if (!csvWritten) {
        return failWrite(csvName, csvError);
    }
    if (files.csv) {
        try {
            files.csv->commit();
        } catch (const RecordError& error) {
            return fail(error.what());
        }
    }
    SimOptions played = options;
    played.games = tallies.games();  // all of them, or the first ones when stopped
    return Outcome{played.description(), std::move(tallies), elapsed.count()};
}

// Opens the files of --csv and --save in their folders, or says why it cannot.
std::optional<std::string> openOutputs(const SimOptions& options, OutputFiles& files,
                                       StopSignals& stop) {
    const OutputPlan plan = planOutputs(options);
    try {
        if (options.csv && !plan.csvToStdout) {
            files.csv.emplace(*options.csv);
            stop.removeOnSecond(files.csv->temporary());
        }
        if (options.save && !plan.saveToStdout) {
            files.save.emplace(*options.save);
            stop.removeOnSecond(files.save->temporary());
        }
        if (options.plot) {
            files.plot.emplace(*options.plot);
            stop.removeOnSecond(files.plot->temporary());
        }
    } catch (const RecordError& error) {
        return error.what();
    }
    return std::nullopt;
}

// The tallies to --save; what went wrong otherwise.
std::optional<std::string> saveRun(const SimOptions& options, OutputFiles& files,
                                   const Outcome& outcome) {
    const std::string text = saveTallies(outcome.run, outcome.tallies);
    if (!files.save) {
        return writeAll(stdout, text)
                   ? std::nullopt
                   : std::optional<std::string>(std::string("cannot write standard output: ") +
                                                std::strerror(errno != 0 ? errno : EIO));
    }
    if (!files.save->write(text)) {
        const int error = errno;
        files.save->abandon();
        return "cannot write " + *options.save + ": " + std::strerror(error);
    }
    try {
        files.save->commit();
    } catch (const RecordError& error) {
        return error.what();
    }
    return std::nullopt;
}

int runProgram(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseSimOptions(args);
    if (const auto* error = std::get_if<OptionError>(&parsed)) {
        std::fprintf(stderr, "quorb-sim: %s\nTry 'quorb-sim --help'.\n", error->message.c_str());
        return 2;
    }
    SimOptions options = std::get<SimOptions>(parsed);
    // A closed standard output would hand its number to the next file opened.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        return failWrite("standard output", errno);
    }
    // So would a closed standard error, which may have to take the report: /dev/null holds
    // its number, and a report sent there counts as not written.
    const bool stderrClosed = fcntl(STDERR_FILENO, F_GETFD) == -1;
    if (stderrClosed) {
        const int fd = ::open("/dev/null", O_WRONLY);
        if (fd >= 0 && fd != STDERR_FILENO) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
    }
    if (options.help || options.version) {
        std::fputs((options.help ? simUsage() : simVersion()).c_str(), stdout);
        return finish();
    }
    if (options.threads == 0) {
        options.threads = std::max(1U, std::thread::hardware_concurrency());
    }
    if (options.bench) {
        std::fputs(runBenchmark(options).c_str(), stdout);
        return finish();
    }
    if (auto problem = sharedOutputProblem(options)) {
        std::fprintf(stderr, "quorb-sim: %s\nTry 'quorb-sim --help'.\n", problem->c_str());
        return 2;
    }

    // The recordings' folder and start are settled before the first game is played.
    std::string started;
    if (options.recordBest > 0) {
        if (auto problem = folderProblem(options.recordFolder)) {
            return fail(*problem);
        }
        const auto start =
            recordingStart(std::getenv("SOURCE_DATE_EPOCH"), std::chrono::system_clock::now());
        if (!start) {
            return fail("SOURCE_DATE_EPOCH must be a whole number of seconds since 1970");
        }
        started = *start;
    }

    StopSignals stop;
    OutputFiles files;
    if (auto problem = openOutputs(options, files, stop)) {
        return fail(*problem);
    }
    auto outcome = options.merge ? mergeFiles(options) : playRun(options, files, stop);
    if (const int* status = std::get_if<int>(&outcome)) {
        return *status;
    }
    const Outcome& result = std::get<Outcome>(outcome);
    const int stoppedBy = stop.signal();
    if (stoppedBy != 0 && (options.merge || result.tallies.games() == 0)) {
        return fail("stopped by " + signalName(stoppedBy) + " before any game was played");
    }
    // A save that fails still leaves the report to be printed, and then fails the run.
    std::optional<std::string> saveProblem;
    if (options.save) {
        saveProblem = saveRun(options, files, result);
    }
    if (files.plot && !saveProblem) {
        std::vector<PlotSeries> series;
        for (std::size_t i = 0; i < result.tallies.policies.size(); ++i) {
            const PolicyTally& tally = result.tallies.policies[i];
            series.push_back(
                {std::string(policyName(result.run.policies[i])), &tally.tithes, &tally.deepest});
        }
        const std::string title = "quorb-sim: " + std::to_string(result.tallies.games()) +
                                  " games, seeds " + seedRangesText(result.run.seeds);
        try {
            if (!files.plot->write(plotSvg(series, title))) {
                throw RecordError("cannot write " + *options.plot + ": " + std::strerror(errno));
            }
            files.plot->commit();
        } catch (const RecordError& error) {
            saveProblem = error.what();
        }
    }
    if (options.recordBest > 0 && !saveProblem) {
        try {
            writeBestRecordings(result.run, result.tallies, options.recordBest,
                                options.recordFolder, started);
        } catch (const RecordError& error) {
            saveProblem = error.what();
        }
    }
    const OutputPlan plan = planOutputs(options);
    std::FILE* out = plan.reportToStderr ? stderr : stdout;
    std::string text;
    if (stoppedBy != 0) {
        const std::uint64_t played = result.tallies.games();
        const auto nextSeed = static_cast<std::uint32_t>(options.seed + played);  // mod 2^32
        const std::string note =
            "Stopped by " + signalName(stoppedBy) + " after " + std::to_string(played) + " of " +
            std::to_string(options.games) + " games: the figures are those of seeds " +
            seedRangesText(result.run.seeds) + "; --seed " + std::to_string(nextSeed) +
            " --games " + std::to_string(options.games - played) + " plays the rest.\n";
        if (options.json) {
            std::fputs(("quorb-sim: " + note).c_str(), stderr);
        } else {
            text = note;
        }
    }
    text += options.json ? formatJson(result.run, result.tallies)
                         : formatReport(result.run, result.tallies);
    if (!options.json && result.seconds) {
        text += formatTiming(result.tallies, *result.seconds);
    }
    const bool reportWritten =
        writeAll(out, text) && std::fflush(out) == 0 && !(plan.reportToStderr && stderrClosed);
    const int reportError = errno;
    if (saveProblem) {
        fail(*saveProblem);
    }
    if (!reportWritten) {
        // Standard error cannot say that it failed.
        return plan.reportToStderr ? 1 : failWrite("standard output", reportError);
    }
    if (const int status = finish(); status != 0) {
        return status;
    }
    if (saveProblem) {
        return 1;
    }
    return stoppedBy != 0 ? 128 + stoppedBy : 0;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        return runProgram(argc, argv);
    } catch (const std::exception& error) {
        // Out of memory or threads: said in one line, as every other failure.
        return fail(error.what());
    }
}
