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
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/stats/comparisons.h"
#include "sim/stats/mean_permutation.h"
#include "sim/stats/value_histogram.h"
#include "text/whole_number.h"

namespace quorb {
namespace {

constexpr std::array<std::uint64_t, 3> kSizes{1000, 2000, 20000};
constexpr std::uint64_t kDefaultRuns = 2000;
constexpr int kCellExactBits = 10;  // as a --by cell keeps its tithes
constexpr double kLevel = 0.05;

// SplitMix64: the runs must be the same on every machine, so no standard distribution.
class Draws {
  public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    std::uint64_t below(std::uint64_t bound) {
        state_ += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<std::uint64_t>((static_cast<Wide>(z) * bound) >> 64);
    }

  private:
    __extension__ using Wide = unsigned __int128;
    std::uint64_t state_;
};

struct Game {
    std::int32_t tithe = 0;
    std::uint32_t profession = 0;  // in order of first appearance
    std::uint32_t alignment = 0;
};

struct Population {
    std::vector<Game> games;
    std::uint32_t professions = 0;
    std::uint32_t alignments = 0;
};

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

std::uint32_t indexOf(std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<std::uint32_t>(i);
        }
    }
    names.emplace_back(name);
    return static_cast<std::uint32_t>(names.size() - 1);
}

std::optional<Population> readPopulation(const char* path, std::string_view policy) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        std::fprintf(stderr, "quorb-sim-by-test: cannot read %s\n", path);
        return std::nullopt;
    }
    const std::vector<std::string_view> header = fieldsOf(line);
    const std::array<std::string_view, 4> wanted{"policy", "profession", "alignment", "tithe"};
    std::array<std::size_t, 4> where{};
    for (std::size_t c = 0; c < wanted.size(); ++c) {
        where[c] = header.size();
        for (std::size_t h = 0; h < header.size(); ++h) {
            where[c] = header[h] == wanted[c] ? h : where[c];
        }
        if (where[c] == header.size()) {
            std::fprintf(stderr, "quorb-sim-by-test: %s has no %s column\n", path,
                         std::string(wanted[c]).c_str());
            return std::nullopt;
        }
    }
    Population population;
    std::vector<std::string> professions;
    std::vector<std::string> alignments;
    while (std::getline(in, line)) {
        const std::vector<std::string_view> fields = fieldsOf(line);
        if (fields.size() != header.size()) {
            std::fprintf(stderr, "quorb-sim-by-test: %s holds a short row\n", path);
            return std::nullopt;
        }
        if (fields[where[0]] != policy) {
            continue;
        }
        const std::optional<std::int32_t> tithe = wholeNumber<std::int32_t>(fields[where[3]]);
        if (!tithe) {
            std::fprintf(stderr, "quorb-sim-by-test: %s holds a row without a tithe\n", path);
            return std::nullopt;
        }
        population.games.push_back({*tithe, indexOf(professions, fields[where[1]]),
                                    indexOf(alignments, fields[where[2]])});
    }
    population.professions = static_cast<std::uint32_t>(professions.size());
    population.alignments = static_cast<std::uint32_t>(alignments.size());
    if (population.games.size() < 2) {
        std::fprintf(stderr, "quorb-sim-by-test: %s holds fewer than 2 games of %s\n", path,
                     std::string(policy).c_str());
        return std::nullopt;
    }
    return population;
}

struct Rejections {
    std::uint64_t runs = 0;
    std::uint64_t welch = 0;
    std::uint64_t permutation = 0;
    double permutationSeconds = 0;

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
        labels.push_back(byAlignment ? game.profession * population.alignments + game.alignment
                                     : game.profession);
    }
    for (std::size_t i = labels.size() - 1; i > 0; --i) {
        std::swap(labels[i], labels[draws.below(i + 1)]);
    }
    const std::uint32_t rows =
        byAlignment ? population.professions * population.alignments : population.professions;
    std::vector<ValueHistogram> histograms(rows, ValueHistogram(kCellExactBits));
    for (std::size_t i = 0; i < run.size(); ++i) {
        histograms[labels[i]].add(run[i].tithe);
    }
    std::vector<Moments> moments;
    std::vector<const ValueHistogram*> groups;
    for (const ValueHistogram& histogram : histograms) {
        if (histogram.count() > 0) {  // as the report leaves out rows without games
            moments.push_back(histogram.moments());
            groups.push_back(&histogram);
        }
    }
    ++rejections.runs;
    rejections.welch += welchHeterogeneity(moments).p < kLevel ? 1U : 0U;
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

}  // namespace
}  // namespace quorb

int main(int argc, char** argv) {
    const char* const usage = "Usage: quorb-sim-by-test [--policy NAME] GAMES.csv [RUNS]\n";
    std::string policy = "help";
    const std::array<option, 3> options{{{"policy", required_argument, nullptr, 'p'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}}};
    while (true) {
        const int choice = getopt_long(argc, argv, "", options.data(), nullptr);
        if (choice == -1) {
            break;
        }
        if (choice == 'p') {
            policy = optarg;
        } else if (choice == 'h') {
            std::fputs(usage, stdout);
            return 0;
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    const int left = argc - optind;
    if (left != 1 && left != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::uint64_t runs = quorb::kDefaultRuns;
    if (left == 2) {
        const std::optional<std::uint64_t> given =
            quorb::wholeNumber<std::uint64_t>(argv[optind + 1], 1);
        if (!given) {
            std::fprintf(stderr, "quorb-sim-by-test: RUNS must be a whole number above 0\n");
            return 2;
        }
        runs = *given;
    }
    const std::optional<quorb::Population> population = quorb::readPopulation(argv[optind], policy);
    if (!population) {
        return 1;
    }
    std::printf(
        "%llu runs of each size drawn with replacement from the %zu games of %s in %s,\n"
        "their rows' labels shuffled; the share of runs whose test rejects at 5%% "
        "(its standard error)\n",
        static_cast<unsigned long long>(runs), population->games.size(), policy.c_str(),
        argv[optind]);
    quorb::measure(*population, runs);
    return 0;
}
