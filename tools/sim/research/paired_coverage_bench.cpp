// Measures how often the paired differences' intervals hold the true mean difference, on
// fresh seeds: each policy against help, the truth from a large run on seeds of its own, then
// blocks of fresh seeds, each cut into runs of every size, each run's intervals checked against
// the truth. The sizes divide the block, so one block gives runs of all of them. Beside the
// normal and the skew-corrected intervals, the least interval that holds both, and how often
// Student's t test (pairedMeanP) rejects the true difference.

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/run/headless.h"
#include "sim/stats/comparisons.h"
#include "sim/stats/intervals.h"
#include "sim/stats/moments.h"
#include "text/whole_number.h"

namespace quorb {
namespace {

constexpr std::array<std::uint64_t, 7> kSizes{100, 300, 500, 1000, 2000, 3000, 6000};
constexpr std::uint64_t kBlock = 6000;
constexpr std::array<AnswerPolicy, 4> kAgainstHelp{AnswerPolicy::ignore, AnswerPolicy::smite,
                                                   AnswerPolicy::random, AnswerPolicy::patient};
constexpr std::array<const char*, 2> kMeasures{"tithe", "score"};
constexpr std::uint32_t kTruthSeeds = 3'000'000'000U;  // far from the blocks' seeds
constexpr std::uint32_t kBlockSeeds = 1'000'000'000U;

// One seed's differences from help: [measure][policy].
using Differences = std::array<std::array<std::int64_t, kAgainstHelp.size()>, kMeasures.size()>;

Differences differencesOf(std::uint32_t seed) {
    const GameResult help = playHeadless(GameSettings{'\0', '\0', false, AnswerPolicy::help}, seed);
    Differences differences{};
    for (std::size_t p = 0; p < kAgainstHelp.size(); ++p) {
        const GameResult other =
            playHeadless(GameSettings{'\0', '\0', false, kAgainstHelp[p]}, seed);
        differences[0][p] = std::int64_t{other.tithe} - help.tithe;
        differences[1][p] = std::int64_t{other.score} - help.score;
    }
    return differences;
}

struct Coverage {
    std::uint64_t given = 0;
    std::uint64_t held = 0;
    std::uint64_t below = 0;  // wholly below the truth
    std::uint64_t above = 0;  // wholly above it

    void count(double low, double high, double truth) {
        ++given;
        held += low <= truth && truth <= high ? 1 : 0;
        below += high < truth ? 1 : 0;
        above += low > truth ? 1 : 0;
    }
    void merge(const Coverage& other) {
        given += other.given;
        held += other.held;
        below += other.below;
        above += other.above;
    }
    std::string shown() const {
        if (given == 0) {
            return "none";
        }
        const auto share = [&](std::uint64_t part) {
            return static_cast<double>(part) / static_cast<double>(given);
        };
        char text[48];
        std::snprintf(text, sizeof text, "%.3f (%.3f %.3f)", share(held), share(below),
                      share(above));
        return text;
    }
};

// [measure][policy][size]: the normal interval, the skew-corrected one, and the t test of the
// true difference (how often its p value is below 5%, which it should be 5% of the time).
struct Tallies {
    using Table = std::array<std::array<std::array<Coverage, kSizes.size()>, kAgainstHelp.size()>,
                             kMeasures.size()>;
    Table normal{};
    Table hall{};
    Table hull{};      // the least interval holding both
    Table rejected{};  // held counts the runs whose t test of the truth rejects it

    void merge(const Tallies& other) {
        for (std::size_t m = 0; m < kMeasures.size(); ++m) {
            for (std::size_t p = 0; p < kAgainstHelp.size(); ++p) {
                for (std::size_t s = 0; s < kSizes.size(); ++s) {
                    normal[m][p][s].merge(other.normal[m][p][s]);
                    hall[m][p][s].merge(other.hall[m][p][s]);
                    hull[m][p][s].merge(other.hull[m][p][s]);
                    rejected[m][p][s].merge(other.rejected[m][p][s]);
                }
            }
        }
    }
};

using Truth = std::array<std::array<double, kAgainstHelp.size()>, kMeasures.size()>;

// Runs work(i) for i in 0..count on the threads, each i once.
template <typename Work>
void onThreads(std::uint64_t count, unsigned threads, Work&& work) {
    std::mutex lock;
    std::uint64_t next = 0;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            while (true) {
                std::uint64_t mine = 0;
                {
                    const std::lock_guard<std::mutex> guard(lock);
                    if (next == count) {
                        return;
                    }
                    mine = next++;
                }
                work(mine);
            }
        });
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
}

Truth truthOf(std::uint64_t seeds, unsigned threads) {
    constexpr std::uint64_t kChunk = 1000;
    std::vector<Differences> sums((seeds + kChunk - 1) / kChunk);
    onThreads(sums.size(), threads, [&](std::uint64_t chunk) {
        Differences sum{};
        for (std::uint64_t i = chunk * kChunk; i < std::min(seeds, (chunk + 1) * kChunk); ++i) {
            const Differences one = differencesOf(kTruthSeeds + static_cast<std::uint32_t>(i));
            for (std::size_t m = 0; m < kMeasures.size(); ++m) {
                for (std::size_t p = 0; p < kAgainstHelp.size(); ++p) {
                    sum[m][p] += one[m][p];
                }
            }
        }
        sums[chunk] = sum;
    });
    Truth truth{};
    for (std::size_t m = 0; m < kMeasures.size(); ++m) {
        for (std::size_t p = 0; p < kAgainstHelp.size(); ++p) {
            long double total = 0;
            for (const Differences& sum : sums) {
                total += static_cast<long double>(sum[m][p]);
            }
            truth[m][p] = static_cast<double>(total / static_cast<long double>(seeds));
        }
    }
    return truth;
}

// One block of fresh seeds, cut into runs of every size.
Tallies blockTallies(std::uint64_t block, const Truth& truth) {
    std::vector<Differences> seeds(kBlock);
    for (std::uint64_t i = 0; i < kBlock; ++i) {
        seeds[i] = differencesOf(kBlockSeeds + static_cast<std::uint32_t>(block * kBlock + i));
    }
    Tallies tallies;
    for (std::size_t s = 0; s < kSizes.size(); ++s) {
        for (std::uint64_t start = 0; start < kBlock; start += kSizes[s]) {
            for (std::size_t m = 0; m < kMeasures.size(); ++m) {
                for (std::size_t p = 0; p < kAgainstHelp.size(); ++p) {
                    CubicMoments run;
                    CubicMoments shifted;  // less the truth, for the test of it
                    const double shift = std::round(truth[m][p]);
                    for (std::uint64_t i = start; i < start + kSizes[s]; ++i) {
                        run.add(seeds[i][m][p]);
                        shifted.add(seeds[i][m][p] - static_cast<std::int64_t>(shift));
                    }
                    const double mean = run.moments().mean();
                    const double half = run.moments().halfWidth95();
                    tallies.normal[m][p][s].count(mean - half, mean + half, truth[m][p]);
                    const std::optional<Interval> hall = skewCorrectedMeanInterval95(run);
                    if (hall) {
                        tallies.hall[m][p][s].count(hall->low, hall->high, truth[m][p]);
                        tallies.hull[m][p][s].count(std::min(hall->low, mean - half),
                                                    std::max(hall->high, mean + half), truth[m][p]);
                    }
                    const bool rejects = pairedMeanP(shifted.moments()) < 0.05;
                    tallies.rejected[m][p][s].count(rejects ? 0 : 1, 1, 0);  // held: rejects
                }
            }
        }
    }
    return tallies;
}

void print(const Tallies& tallies, const Truth& truth) {
    for (std::size_t m = 0; m < kMeasures.size(); ++m) {
        for (std::size_t p = 0; p < kAgainstHelp.size(); ++p) {
            std::printf("\n%s difference, %s against help: true mean %.2f\n", kMeasures[m],
                        std::string(policyName(kAgainstHelp[p])).c_str(), truth[m][p]);
            std::printf("%6s %6s  %-22s  %-22s  %-22s  %s\n", "seeds", "runs",
                        "normal (below above)", "skew-corrected", "hull of both", "t rejects");
            for (std::size_t s = 0; s < kSizes.size(); ++s) {
                const Coverage& t = tallies.rejected[m][p][s];
                std::printf("%6llu %6llu  %-22s  %-22s  %-22s  %.3f\n",
                            static_cast<unsigned long long>(kSizes[s]),
                            static_cast<unsigned long long>(tallies.normal[m][p][s].given),
                            tallies.normal[m][p][s].shown().c_str(),
                            tallies.hall[m][p][s].shown().c_str(),
                            tallies.hull[m][p][s].shown().c_str(),
                            static_cast<double>(t.held) / static_cast<double>(t.given));
            }
        }
    }
}

}  // namespace
}  // namespace quorb

int main(int argc, char** argv) {
    const char* const usage =
        "Usage: quorb-sim-paired-coverage [--truth SEEDS] [--blocks N] [--threads T]\n";
    std::uint64_t truthSeeds = 1'000'000;
    std::uint64_t blocks = 200;
    std::uint64_t threads = 4;
    const std::array<option, 5> options{{{"truth", required_argument, nullptr, 't'},
                                         {"blocks", required_argument, nullptr, 'b'},
                                         {"threads", required_argument, nullptr, 'j'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}}};
    while (true) {
        const int choice = getopt_long(argc, argv, "", options.data(), nullptr);
        if (choice == -1) {
            break;
        }
        std::uint64_t* const target = choice == 't'   ? &truthSeeds
                                      : choice == 'b' ? &blocks
                                      : choice == 'j' ? &threads
                                                      : nullptr;
        if (choice == 'h') {
            std::fputs(usage, stdout);
            return 0;
        }
        const std::optional<std::uint64_t> given =
            target == nullptr ? std::nullopt : quorb::wholeNumber<std::uint64_t>(optarg, 1);
        if (!given || *given > 100'000'000) {
            std::fputs(usage, stderr);
            return 2;
        }
        *target = *given;
    }
    if (optind != argc) {
        std::fputs(usage, stderr);
        return 2;
    }
    const auto workers = static_cast<unsigned>(std::min<std::uint64_t>(threads, 64));
    const quorb::Truth truth = quorb::truthOf(truthSeeds, workers);
    std::printf("truth from %llu seeds from %u; %llu blocks of %llu fresh seeds from %u\n",
                static_cast<unsigned long long>(truthSeeds), quorb::kTruthSeeds,
                static_cast<unsigned long long>(blocks),
                static_cast<unsigned long long>(quorb::kBlock), quorb::kBlockSeeds);
    std::vector<quorb::Tallies> perBlock(blocks);
    quorb::onThreads(blocks, workers, [&](std::uint64_t block) {
        perBlock[block] = quorb::blockTallies(block, truth);
    });
    quorb::Tallies all;
    for (const quorb::Tallies& block : perBlock) {
        all.merge(block);
    }
    quorb::print(all, truth);
    return 0;
}
