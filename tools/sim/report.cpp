/*
 * Turns a run's statistics into text. formatReport appends in order the settings, the endings, a
 * table of averages and percentiles, the per-game figures and a bar chart of deepest levels;
 * formatTiming stands apart because it takes the measured seconds. Both build their lines with
 * format, and the report's averages go through share.
 */
#include "report.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace quorb {

namespace {
constexpr int kBinWidth = 5;
constexpr std::uint64_t kBarWidth = 50;

// printf-style formatting into a string; the program never changes the C locale, so
// numbers always use a decimal point.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...) {
    std::array<char, 256> buffer{};
    va_list arguments;
    va_start(arguments, pattern);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), pattern, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole text would have had, or a negative number on error.
    // The clamp makes that at most 255 characters, the buffer less its terminator, or an empty
    // string, so a longer line is cut short.
    return std::string(buffer.data(), static_cast<std::size_t>(std::clamp(length, 0, 255)));
}

// A run without games gives 0 here rather than a division by zero, so its averages and percentages
// print as 0.
double share(std::int64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

std::string chosen(char letter) {
    return letter == '\0' ? std::string("picked per game") : std::string(1, letter);
}

std::string summaryRow(const char* name, const ValueHistogram& values) {
    return format("%-15s %10.1f %10lld %10lld %10lld\n", name, share(values.sum(), values.count()),
                  static_cast<long long>(values.percentile(0.5)),
                  static_cast<long long>(values.percentile(0.9)),
                  static_cast<long long>(values.maximum()));
}
}  // namespace

std::string formatReport(const SimOptions& options, const RunStatistics& statistics) {
    const GameSettings& settings = options.settings;
    std::string text = format("quorb-sim: %llu games from seed %u, answers %s\n",
                              static_cast<unsigned long long>(statistics.games), options.seed,
                              std::string(policyName(settings.policy)).c_str());
    text += "  profession " + chosen(settings.role) + ", alignment " + chosen(settings.alignment) +
            ", debug " + (settings.debug ? "on" : "off") + "\n\n";

    text += format("%-15s %10s %10s\n", "Ending", "games", "percent");
    const std::array<const char*, 3> endings = {"offered Amulet", "died", "quit"};
    for (std::size_t i = 0; i < endings.size(); ++i) {
        // Names and counts are paired by position, so the names must keep the order of
        // statistics.endings.
        const std::uint64_t count = statistics.endings[i];
        text +=
            format("  %-14s%10llu %9.2f%%\n", endings[i], static_cast<unsigned long long>(count),
                   100.0 * share(static_cast<std::int64_t>(count), statistics.games));
    }

    text += format("\n%-15s %10s %10s %10s %10s\n", "", "mean", "median", "90th", "max");
    text += summaryRow("Score", statistics.scores);
    text += summaryRow("Turns", statistics.turns);
    text += summaryRow("Deepest level", statistics.deepest);

    text += format("\nPer game: %.2f answered, %.2f ignored, %.2f punished, %.2f sacrifice worth\n",
                   share(statistics.answered, statistics.games),
                   share(statistics.ignored, statistics.games),
                   share(statistics.punished, statistics.games),
                   share(statistics.sacrificeWorth, statistics.games));

    text += "\nDeepest level reached\n";
    std::array<std::uint64_t, RunStatistics::kDeepestLevel / kBinWidth> bins{};
    for (std::size_t bin = 0; bin < bins.size(); ++bin) {
        // Levels count from 1, so bin 0 covers 1 to 5 and bin 1 covers 6 to 10.
        const auto first = static_cast<std::int64_t>(bin) * kBinWidth + 1;
        bins[bin] = statistics.deepest.countBetween(first, first + kBinWidth - 1);
    }
    // At least 1, since the bars below divide by it and a run without games leaves the bins at 0.
    const std::uint64_t largest =
        std::max<std::uint64_t>(1, *std::max_element(bins.begin(), bins.end()));
    for (std::size_t bin = 0; bin < bins.size(); ++bin) {
        const auto first = static_cast<int>(bin) * kBinWidth + 1;
        // Scales the fullest band to 50 marks, rounding to nearest by adding half the divisor.
        // With largest 200, a count of 3 gives (150 + 100) / 200 = 1, and a count of 1 gives 150 /
        // 200 = 0, which the next step raises to 1.
        std::uint64_t bar = (bins[bin] * kBarWidth + largest / 2) / largest;
        if (bins[bin] > 0 && bar == 0) {
            bar = 1;  // a level band that was reached never shows as empty
        }
        text += format("  %2d-%-2d %-50s %llu\n", first, first + kBinWidth - 1,
                       std::string(bar, '#').c_str(), static_cast<unsigned long long>(bins[bin]));
    }
    return text;
}

std::string formatTiming(const RunStatistics& statistics, double seconds) {
    // Keeps the rates finite when the clock measured no time; the line still prints the seconds as
    // given.
    const double elapsed = std::max(seconds, 1e-9);
    return format("\nTiming: %.2f s, %.0f games per second, %.0f turns per second\n", seconds,
                  static_cast<double>(statistics.games) / elapsed,
                  static_cast<double>(statistics.turns.sum()) / elapsed);
}

}  // namespace quorb
