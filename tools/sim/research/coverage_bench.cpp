// Measures how often the intervals of intervals.h hold the true figure. The games of a
// quorb-sim --csv file are the population; runs of each size are drawn from it with
// replacement, and each run's interval is checked against the population's own figure.
// --policy and --profession keep one policy's rows (a file of --answer all mixes them) and,
// optionally, one --by profession cell of it.

#include <getopt.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/stats/intervals.h"
#include "sim/stats/moments.h"
#include "sim/stats/value_histogram.h"
#include "text/whole_number.h"

namespace quorb {
namespace {

constexpr std::array<std::uint64_t, 8> kSizes{30, 100, 300, 500, 1000, 3000, 10000, 30000};
constexpr std::array<std::string_view, 3> kColumns{"score", "tithe", "turns"};
constexpr std::uint64_t kDefaultRuns = 2000;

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

struct Population {
    std::array<std::vector<std::int32_t>, kColumns.size()> columns;
};

// Which rows make the population; an empty field keeps every value of that column.
struct RowFilter {
    std::string policy;
    std::string profession;
};

std::optional<std::size_t> columnOf(const std::vector<std::string_view>& header,
                                    std::string_view name, const char* path) {
    const auto found = std::find(header.begin(), header.end(), name);
    if (found == header.end()) {
        std::fprintf(stderr, "quorb-sim-coverage: %s has no %s column\n", path,
                     std::string(name).c_str());
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - header.begin());
}

std::optional<Population> readPopulation(const char* path, const RowFilter& filter) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        std::fprintf(stderr, "quorb-sim-coverage: cannot read %s\n", path);
        return std::nullopt;
    }
    const std::vector<std::string_view> header = fieldsOf(line);
    std::array<std::size_t, kColumns.size()> where{};
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const std::optional<std::size_t> found = columnOf(header, kColumns[c], path);
        if (!found) {
            return std::nullopt;
        }
        where[c] = *found;
    }
    const std::optional<std::size_t> policyColumn = columnOf(header, "policy", path);
    const std::optional<std::size_t> professionColumn = filter.profession.empty()
                                                            ? std::optional<std::size_t>(0)
                                                            : columnOf(header, "profession", path);
    if (!policyColumn || !professionColumn) {
        return std::nullopt;
    }
    Population population;
    std::string firstPolicy;
    std::uint64_t row = 1;
    while (std::getline(in, line)) {
        ++row;
        const std::vector<std::string_view> fields = fieldsOf(line);
        const std::string_view policy =
            *policyColumn < fields.size() ? fields[*policyColumn] : std::string_view();
        if (!filter.policy.empty() && policy != filter.policy) {
            continue;
        }
        if (filter.policy.empty()) {
            if (row == 2) {
                firstPolicy = policy;
            } else if (policy != firstPolicy) {
                // Games of several policies are no one population: their mean is nobody's.
                std::fprintf(stderr,
                             "quorb-sim-coverage: %s holds games of several policies; choose "
                             "one with --policy\n",
                             path);
                return std::nullopt;
            }
        }
        if (!filter.profession.empty() && (*professionColumn >= fields.size() ||
                                           fields[*professionColumn] != filter.profession)) {
            continue;
        }
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const std::string_view field = where[c] < fields.size() ? fields[where[c]] : "";
            const std::optional<std::int32_t> value = wholeNumber<std::int32_t>(field);
            if (!value) {
                std::fprintf(stderr, "quorb-sim-coverage: %s, line %llu: no %s\n", path,
                             static_cast<unsigned long long>(row),
                             std::string(kColumns[c]).c_str());
                return std::nullopt;
            }
            population.columns[c].push_back(*value);
        }
    }
    if (population.columns[0].size() < 2) {
        std::fprintf(stderr, "quorb-sim-coverage: %s holds fewer than 2 games of that choice\n",
                     path);
        return std::nullopt;
    }
    return population;
}

struct Tally {
    std::uint64_t held = 0;
    std::uint64_t below = 0;  // the interval lies wholly below the true figure
    std::uint64_t given = 0;
    double microseconds = 0;

    void count(double low, double high, double truth) {
        ++given;
        held += low <= truth && truth <= high ? 1 : 0;
        below += high < truth ? 1 : 0;
    }
    std::string shown() const {
        if (given == 0) {
            return "      none     ";
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.3f (%.3f)",
                      static_cast<double>(held) / static_cast<double>(given),
                      static_cast<double>(below) / static_cast<double>(given));
        return text;
    }
};

template <typename Compute>
auto timed(Tally& tally, Compute&& compute) {
    const auto started = std::chrono::steady_clock::now();
    auto result = compute();
    tally.microseconds +=
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
            .count();
    return result;
}

// The population's nearest-rank quantile: the true figure the intervals aim at.
std::int32_t nearestRank(std::vector<std::int32_t> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

void measure(std::string_view name, const std::vector<std::int32_t>& population, std::uint64_t runs,
             std::uint64_t column) {
    long double total = 0;
    for (const std::int32_t value : population) {
        total += value;
    }
    const auto mean = static_cast<double>(total / static_cast<long double>(population.size()));
    const std::int32_t median = nearestRank(population, 0.5);
    const std::int32_t ninetieth = nearestRank(population, 0.9);
    std::printf("\n%s: %zu games, mean %.2f, median %d, 90th %d; coverage (share wholly below)\n",
                std::string(name).c_str(), population.size(), mean, median, ninetieth);
    std::printf("%7s  %-15s  %-15s  %-15s  %-15s  %-15s\n", "games", "normal", "Hall",
                "Hall if holds", "median", "90th");
    std::array<Tally, 5> timing;
    std::uint64_t timingRuns = 0;
    for (const std::uint64_t size : kSizes) {
        std::array<Tally, 5> tallies;
        for (std::uint64_t run = 0; run < runs; ++run) {
            Draws draws((column * 1'000'003 + size) * 1'000'033 + run);
            ValueHistogram values;
            for (std::uint64_t i = 0; i < size; ++i) {
                values.add(population[draws.below(population.size())]);
            }
            const double half = timed(tallies[0], [&] { return values.moments().halfWidth95(); });
            tallies[0].count(values.moments().mean() - half, values.moments().mean() + half, mean);
            const std::optional<Interval> hall =
                timed(tallies[1], [&] { return skewCorrectedMeanInterval95(values); });
            if (hall) {
                tallies[1].count(hall->low, hall->high, mean);
            }
            const std::optional<Interval> held =
                timed(tallies[2], [&] { return meanInterval95(values); });
            if (held) {
                tallies[2].count(held->low, held->high, mean);
            }
            for (std::size_t q = 0; q < 2; ++q) {
                const double fraction = q == 0 ? 0.5 : 0.9;
                const std::optional<ValueInterval> found =
                    timed(tallies[3 + q], [&] { return quantileInterval95(values, fraction); });
                if (found) {
                    tallies[3 + q].count(found->low, found->high, q == 0 ? median : ninetieth);
                }
            }
        }
        std::printf("%7llu  %-15s  %-15s  %-15s  %-15s  %-15s\n",
                    static_cast<unsigned long long>(size), tallies[0].shown().c_str(),
                    tallies[1].shown().c_str(), tallies[2].shown().c_str(),
                    tallies[3].shown().c_str(), tallies[4].shown().c_str());
        for (std::size_t t = 0; t < timing.size(); ++t) {
            timing[t].microseconds += tallies[t].microseconds;
        }
        timingRuns += runs;
    }
    std::printf("microseconds per interval: normal %.2f, Hall %.2f, median %.2f, 90th %.2f\n",
                timing[0].microseconds / static_cast<double>(timingRuns),
                timing[1].microseconds / static_cast<double>(timingRuns),
                timing[3].microseconds / static_cast<double>(timingRuns),
                timing[4].microseconds / static_cast<double>(timingRuns));
}

}  // namespace
}  // namespace quorb

int main(int argc, char** argv) {
    const char* const usage =
        "Usage: quorb-sim-coverage [--policy NAME] [--profession NAME] GAMES.csv [RUNS]\n";
    quorb::RowFilter filter;
    const std::array<option, 4> options{{{"policy", required_argument, nullptr, 'p'},
                                         {"profession", required_argument, nullptr, 'f'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}}};
    while (true) {
        const int choice = getopt_long(argc, argv, "", options.data(), nullptr);
        if (choice == -1) {
            break;
        }
        if (choice == 'p') {
            filter.policy = optarg;
        } else if (choice == 'f') {
            filter.profession = optarg;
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
        if (given) {
            runs = *given;
        } else {
            std::fprintf(stderr, "quorb-sim-coverage: RUNS must be a whole number above 0\n");
            return 2;
        }
    }
    const char* const path = argv[optind];
    const std::optional<quorb::Population> population = quorb::readPopulation(path, filter);
    if (!population) {
        return 1;
    }
    std::printf("%llu runs of each size, drawn with replacement from %s%s%s%s%s\n",
                static_cast<unsigned long long>(runs), path,
                filter.policy.empty() ? "" : ", policy ", filter.policy.c_str(),
                filter.profession.empty() ? "" : ", profession ", filter.profession.c_str());
    for (std::size_t c = 0; c < quorb::kColumns.size(); ++c) {
        quorb::measure(quorb::kColumns[c], population->columns[c], runs, c);
    }
    return 0;
}
