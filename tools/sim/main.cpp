/*
 * Carries out one command line: it prints the help, the version or a benchmark, or else gets an
 * Outcome by playing games or by merging saved tallies. From there both kinds of run share one
 * path through saving and reporting. playRun, mergeFiles and saveRun print their own error and
 * hand back an exit status, which runProgram passes on unchanged. Standard output is flushed and
 * closed last, in finish, so that a late write error still reaches the exit status.
 */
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

#include "bench.h"
#include "best_recordings.h"
#include "csv.h"
#include "json.h"
#include "options.h"
#include "progress.h"
#include "record/files.h"
#include "report.h"
#include "runner.h"
#include "tally_file.h"

namespace {
using namespace quorb;

// 2^30 bytes, or 1 GiB. It bounds the memory that readFile takes when it is pointed at some other
// huge file.
constexpr std::size_t kLargestTallyFile = std::size_t{1} << 30;

// Every way out with a problem says so in one line and exits with 1.
int fail(const std::string& message) {
    std::fprintf(stderr, "quorb-sim: %s\n", message.c_str());
    return 1;
}

int failWrite(const std::string& what, int error) {
    // An error of 0 means the stream failed without leaving a reason. EIO then gives a sensible
    // text where strerror(0) would speak of success.
    return fail("cannot write " + what + ": " + std::strerror(error != 0 ? error : EIO));
}

bool writeAll(std::FILE* stream, const std::string& text) {
    // Cleared first, so that a failure which sets no errno leaves 0 for failWrite and not the
    // reason of some earlier call.
    errno = 0;
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::ferror(stream) == 0;
}

// Standard output is checked at the end, once all is written and flushed.
int finish() {
    errno = 0;
    // ferror remembers an earlier failed write but not its reason. In that case fflush is not
    // called, errno stays 0 and the message falls back to EIO.
    if (std::ferror(stdout) != 0 || std::fflush(stdout) != 0) {
        // Kept before fclose, which may change errno.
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
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart after
    // the loop.
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        text.append(block.data(), got);
        // Tested after each block, so the text can pass the limit by at most one block of 65536
        // bytes before the file is given up.
        if (text.size() > kLargestTallyFile) {
            std::fclose(file);
            return std::string("is too large to be a tally file");
        }
    }
    // errno is read before fclose can overwrite it.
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
    // Files are read and added one by one, and the first that cannot be read, parsed or merged
    // ends the whole merge with no partial result.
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
    // Merged files have no playing time of their own, and the empty value keeps the timing out of
    // the report.
    return Outcome{std::move(merged.run), std::move(merged.tallies), std::nullopt};
}

std::variant<Outcome, int> playRun(const SimOptions& options) {
    RunRequest request;
    request.settings = options.settings;
    request.policies = options.policies;
    request.cells = options.byProfession || options.byAlignment;
    request.games = options.games;
    request.firstSeed = options.seed;
    request.threads = options.threads;

    // With "-" the rows go to stdout, which is only borrowed here: it must stay open for finish to
    // check and close.
    const bool csvOut = options.csv && *options.csv == "-";
    std::FILE* csvFile = nullptr;
    if (options.csv) {
        csvFile = csvOut ? stdout : std::fopen(options.csv->c_str(), "w");
        if (csvFile == nullptr) {
            return fail("cannot write " + *options.csv + ": " + std::strerror(errno));
        }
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
    // The games run on a thread of their own while this one shows the progress. The two share only
    // the atomics until the join; the tallies belong to the new thread until then.
    std::thread run([&] {
        tallies = runGames(request, done, csv ? &*csv : nullptr);
        finished = true;
    });
    // The total counts each seed once per policy: 1000 games under 3 policies make 3000.
    showProgress(done, options.games * options.policies.size(), finished,
                 isatty(STDERR_FILENO) == 1);
    // Nothing may read the tallies or the writer's state before this join, which also makes the
    // other thread's writes visible here.
    run.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

    if (csv && !csv->ok()) {
        return failWrite(csvName, csv->error());
    }
    if (csvFile != nullptr && !csvOut) {
        errno = 0;
        // Rows may still sit in the stream's buffer, so closing can be the moment a full disk
        // shows, and its result counts as a write.
        if (std::fclose(csvFile) != 0) {
            return failWrite(csvName, errno);
        }
    }
    return Outcome{options.description(), std::move(tallies), elapsed.count()};
}

int saveRun(const std::string& name, const Outcome& outcome) {
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (file == nullptr) {
        return failWrite(name, errno);
    }
    const bool written = writeAll(file, saveTallies(outcome.run, outcome.tallies));
    const int error = errno;
    errno = 0;
    // fclose stands first in the condition so that the file is closed even after a failed write.
    // The write's own error was kept above and wins over that of the close.
    if (std::fclose(file) != 0 || !written) {
        return failWrite(name, written ? errno : error);
    }
    return 0;
}
int runProgram(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseSimOptions(args);
    if (const auto* error = std::get_if<OptionError>(&parsed)) {
        // A refused command line exits with 2, apart from the 1 of a failure while working.
        std::fprintf(stderr, "quorb-sim: %s\nTry 'quorb-sim --help'.\n", error->message.c_str());
        return 2;
    }
    SimOptions options = std::get<SimOptions>(parsed);
    // A closed standard output would hand its number to the next file opened.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        return failWrite("standard output", errno);
    }
    if (options.help || options.version) {
        std::fputs((options.help ? simUsage() : simVersion()).c_str(), stdout);
        return finish();
    }
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the floor of
    // one thread.
    if (options.threads == 0) {
        options.threads = std::max(1U, std::thread::hardware_concurrency());
    }
    if (options.bench) {
        std::fputs(runBenchmark(options).c_str(), stdout);
        return finish();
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

    auto outcome = options.merge ? mergeFiles(options) : playRun(options);
    if (const int* status = std::get_if<int>(&outcome)) {
        return *status;
    }
    const Outcome& result = std::get<Outcome>(outcome);
    if (options.save) {
        if (const int status = saveRun(*options.save, result); status != 0) {
            return status;
        }
    }
    if (options.recordBest > 0) {
        try {
            writeBestRecordings(result.run, result.tallies, options.recordBest,
                                options.recordFolder, started);
        } catch (const RecordError& error) {
            return fail(error.what());
        }
    }
    // With the rows on standard output, the report goes to standard error.
    const bool rowsOnStdout = options.csv && *options.csv == "-";
    std::FILE* out = rowsOnStdout ? stderr : stdout;
    std::string text = options.json ? formatJson(result.run, result.tallies)
                                    : formatReport(result.run, result.tallies);
    // The timing is plain text, so it would spoil the JSON, and it needs a run that was really
    // played.
    if (!options.json && result.seconds) {
        text += formatTiming(result.tallies, *result.seconds);
    }
    // When the report itself goes to standard error, a failure there has nowhere to be told and is
    // passed over. The rows on standard output are still checked by finish.
    if (!writeAll(out, text) && !rowsOnStdout) {
        return failWrite("standard output", errno);
    }
    return finish();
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
