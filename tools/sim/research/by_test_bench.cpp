// Measures how often the --by test of the rows' mean tithes rejects at 5% when no row can
// differ. Runs of each size are drawn with replacement from one policy's games in a quorb-sim
// --csv file, as fresh seeds would give them; each game keeps its profession and alignment,
// and then the labels are shuffled among the run's games, so that the rows differ by chance
// alone. Both the permutation test the report gives and Welch's F are counted.

#include <getopt.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/program.h"
#include "sim/research/research_command.h"
#include "sim/research/research_games.h"
#include "sim/stats/comparisons.h"
#include "sim/stats/mean_permutation.h"
#include "sim/stats/value_histogram.h"
#include "text/whole_number.h"

namespace quorb {
namespace {

constexpr std::array<std::uint64_t, 3> kSizes{1000, 2000, 20000};
constexpr std::uint64_t kDefaultRuns = 2000;
constexpr int kCellExactBits = 10;  // as a --by cell keeps its tithes
// Both tests reject below this p; as the shuffled labels carry no real difference, a
// well-calibrated test rejects about 5% of runs.
constexpr double kLevel = 0.05;
const Program kProgram("quorb-sim-by-test");

struct Game {
    std::int32_t tithe = 0;
    std::uint32_t profession = 0;  // in order of first appearance
    std::uint32_t alignment = 0;
};

// professions and alignments count the distinct names among the games kept, so each game's indexes
// lie below them; testOneRun sizes its table from these counts.
struct Population {
    std::vector<Game> games;
    std::uint32_t professions = 0;
    std::uint32_t alignments = 0;
};

// Finds the name's position, or appends it and returns the new one. Positions never change
// afterwards, so they serve as row numbers, and the list's final size is their count.
std::uint32_t indexOf(std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<std::uint32_t>(i);
        }
    }
    names.emplace_back(name);
    return static_cast<std::uint32_t>(names.size() - 1);
}

// Keeps only the rows of one policy and turns their names into numbers as they are met. Nothing is
// returned when the file cannot be opened, a column is missing, a row is malformed or too few
// games remain.
std::optional<Population> readPopulation(const std::string& path, std::string_view policy) {
    GamesCsv csv(kProgram, path);
    if (!csv.open()) {
        return std::nullopt;
    }
    const std::array<std::string_view, 4> wanted{"policy", "profession", "alignment", "tithe"};
    std::array<std::size_t, 4> where{};
    for (std::size_t c = 0; c < wanted.size(); ++c) {
        const std::optional<std::size_t> found = csv.column(wanted[c]);
        if (!found) {
            return std::nullopt;
        }
        where[c] = *found;
    }
    Population population;
    std::vector<std::string> professions;
    std::vector<std::string> alignments;
    while (csv.next()) {
        // Comes before the fields are read by position, and applies to rows of other policies too,
        // so one row of the wrong width fails the whole file.
        if (csv.fields().size() != csv.headerWidth()) {
            csv.fail(" holds a short row");
            return std::nullopt;
        }
        if (csv.field(where[0]) != policy) {
            continue;
        }
        // Read after the policy filter, so a missing tithe in another policy's row is passed over.
        const std::optional<std::int32_t> tithe = wholeNumber<std::int32_t>(csv.field(where[3]));
        if (!tithe) {
            csv.fail(" holds a row without a tithe");
            return std::nullopt;
        }
        population.games.push_back({*tithe, indexOf(professions, csv.field(where[1])),
                                    indexOf(alignments, csv.field(where[2]))});
    }
    population.professions = static_cast<std::uint32_t>(professions.size());
    population.alignments = static_cast<std::uint32_t>(alignments.size());
    if (population.games.size() < 2) {
        csv.fail(" holds fewer than 2 games of " + std::string(policy));
        return std::nullopt;
    }
    return population;
}

struct Rejections {
    std::uint64_t runs = 0;
    std::uint64_t welch = 0;
    std::uint64_t permutation = 0;
    double permutationSeconds = 0;

    // The share in percent, then its standard error sqrt(p(1 - p) / n) in brackets: 100 of 2000
    // gives 5.00% (0.49). whole must not be 0.
    static std::string percent(std::uint64_t part, std::uint64_t whole) {
        const double share = static_cast<double>(part) / static_cast<double>(whole);
        char text[40];
        std::snprintf(text, sizeof text, "%5.2f%% (%.2f)", 100 * share,
                      100 * std::sqrt(share * (1 - share) / static_cast<double>(whole)));
        return text;
    }
};

// One run of a table: the drawn games' labels shuffled among them, then both tests.
void testOneRun(const Population& population, std::uint64_t size, bool byAlignment, Draws& draws,
                Rejections& rejections) {
    std::vector<Game> run;
    for (std::uint64_t i = 0; i < size; ++i) {
        run.push_back(population.games[draws.below(population.games.size())]);
    }
    std::vector<std::uint32_t> labels;
    labels.reserve(run.size());
    for (const Game& game : run) {
        // A pair becomes one number: with 3 alignments, profession 2 and alignment 1 give 2 * 3 +
        // 1 = 7. Since alignment stays below the number of alignments, no two pairs share a label.
        labels.push_back(byAlignment ? game.profession * population.alignments + game.alignment
                                     : game.profession);
    }
    // Fisher-Yates shuffle: place i swaps with one drawn from 0 to i, itself included. Only the
    // labels move, so the row sizes stay as drawn. The run must not be empty, or labels.size() - 1
    // wraps around.
    for (std::size_t i = labels.size() - 1; i > 0; --i) {
        std::swap(labels[i], labels[draws.below(i + 1)]);
    }
    const std::uint32_t rows =
        byAlignment ? population.professions * population.alignments : population.professions;
    // One histogram for each possible label, including pairs that no game has; the empty ones are
    // dropped below.
    std::vector<ValueHistogram> histograms(rows, ValueHistogram(kCellExactBits));
    for (std::size_t i = 0; i < run.size(); ++i) {
        histograms[labels[i]].add(run[i].tithe);
    }
    std::vector<Moments> moments;
    // These point into histograms, which must neither grow nor go away before the permutation test
    // has run.
    std::vector<const ValueHistogram*> groups;
    for (const ValueHistogram& histogram : histograms) {
        if (histogram.count() > 0) {  // as the report leaves out rows without games
            moments.push_back(histogram.moments());
            groups.push_back(&histogram);
        }
    }
    ++rejections.runs;
    rejections.welch += welchHeterogeneity(moments).p < kLevel ? 1U : 0U;
    // Only the permutation test is timed; the drawing, the shuffle and Welch's F stay outside the
    // clock.
    const auto started = std::chrono::steady_clock::now();
    const PermutationTest test = meanPermutationTest(groups);
    rejections.permutationSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    rejections.permutation += test.p < kLevel ? 1U : 0U;
}

void measure(const Population& population, std::uint64_t runs) {
    std::printf("%7s  %-22s  %-15s  %-15s  %s\n", "games", "rows", "Welch's F", "permutation",
                "ms per test");
    for (const std::uint64_t size : kSizes) {
        for (const bool byAlignment : {false, true}) {
            Rejections rejections;
            for (std::uint64_t run = 0; run < runs; ++run) {
                // The key depends on nothing but the size, the kind of rows and the run's number.
                // Doubling size leaves the low bit for byAlignment, and the factor keeps the keys
                // of different tables apart up to 1,000,033 runs: size 1000 starts at 2000 *
                // 1,000,033 by profession and at 2001 * 1,000,033 by pair.
                Draws draws((size * 2 + (byAlignment ? 1 : 0)) * 1'000'033 + run);
                testOneRun(population, size, byAlignment, draws, rejections);
            }
            std::printf("%7llu  %-22s  %-15s  %-15s  %.2f\n", static_cast<unsigned long long>(size),
                        byAlignment ? "profession,alignment" : "profession",
                        Rejections::percent(rejections.welch, runs).c_str(),
                        Rejections::percent(rejections.permutation, runs).c_str(),
                        1000 * rejections.permutationSeconds / static_cast<double>(runs));
        }
    }
}

// clang-format off
constexpr std::array<option, 3> kOptions{{
    {"policy", required_argument, nullptr, 'p'},
    {"help",   no_argument,       nullptr, 'h'},
    {nullptr,  0,                 nullptr, 0},
}};
// clang-format on

int measureRejections(int argc, char** argv) {
    const ResearchCommand command{
        kProgram, "Usage: quorb-sim-by-test [--policy NAME] GAMES.csv [RUNS]\n", kOptions.data()};
    std::string policy = "help";
    const auto games = readGamesCommandLine(
        command, argc, argv,
        [&](int, const std::string& value) {
            policy = value;
            return std::optional<std::string>();
        },
        kDefaultRuns);
    // An int here is an exit status that already settles the run, so nothing is measured.
    if (const int* status = std::get_if<int>(&games)) {
        return *status;
    }
    const auto& [path, runs] = std::get<GamesArguments>(games);
    const std::optional<Population> population = readPopulation(path, policy);
    if (!population) {
        return kFailed;
    }
    // Comes after the file has been read, so a failed read prints no heading.
    std::printf(
        "%llu runs of each size drawn with replacement from the %zu games of %s in %s,\n"
        "their rows' labels shuffled; the share of runs whose test rejects at 5%% "
        "(its standard error)\n",
        static_cast<unsigned long long>(runs), population->games.size(), policy.c_str(),
        path.c_str());
    measure(*population, runs);
    return kSucceeded;
}

}  // namespace
}  // namespace quorb

int main(int argc, char** argv) {
    return quorb::kProgram.run(
        [&] { return quorb::kProgram.finish(quorb::measureRejections(argc, argv)); });
}
