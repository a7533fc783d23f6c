#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bench.h"
#include "options.h"
#include "progress.h"
#include "report.h"
#include "runner.h"

int main(int argc, char** argv) {
    using namespace quorb;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseSimOptions(args);
    if (const auto* error = std::get_if<OptionError>(&parsed)) {
        std::fprintf(stderr, "quorb-sim: %s\n%s", error->message.c_str(), simUsage().c_str());
        return 2;
    }
    SimOptions options = std::get<SimOptions>(parsed);
    if (options.help) {
        std::fputs(simUsage().c_str(), stdout);
        return 0;
    }
    if (options.threads == 0) {
        options.threads = std::max(1U, std::thread::hardware_concurrency());
    }
    if (options.bench) {
        std::fputs(runBenchmark(options).c_str(), stdout);
        return 0;
    }

    std::atomic<std::uint64_t> done{0};
    RunStatistics statistics;
    const auto started = std::chrono::steady_clock::now();
    std::thread run([&] {
        statistics = runGames(options.settings, options.games, options.seed, options.threads, done);
    });
    showProgress(done, options.games, isatty(STDERR_FILENO) == 1);
    run.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;

    std::fputs(formatReport(options, statistics).c_str(), stdout);
    std::fputs(formatTiming(statistics, elapsed.count()).c_str(), stdout);
    return 0;
}
