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
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "cli/getopt_arguments.h"
#include "cli/program.h"
#include "sim/research/research_command.h"
#include "sim/research/research_games.h"
#include "sim/run/headless.h"
#include "sim/stats/comparisons.h"
#include "sim/stats/intervals.h"
#include "sim/stats/moments.h"
#include "text/whole_number.h"

namespace quorb {
namespace {

// Plays each seed under help and under four other policies, so that a difference compares two
// games from one seed. truthOf has to finish before blockTallies starts, since each interval is
// judged against its averages. onThreads then plays the blocks in parallel, each filling Tallies
// of its own, and these are merged on the calling thread once the workers have joined.
// Differences, Truth and Tallies share their measure and policy indices, so the arrays below fix
// the layout of all three.
constexpr std::array<std::uint64_t, 7> kSizes{100, 300, 500, 1000, 2000, 3000, 6000};
// Has to be a multiple of every size above: blockTallies steps through a block by whole runs, and
// a size such as 700 would send its last run past the 6000 seeds.
constexpr std::uint64_t kBlock = 6000;
constexpr std::array<AnswerPolicy, 4> kAgainstHelp{AnswerPolicy::ignore, AnswerPolicy::smite,
                                                   AnswerPolicy::random, AnswerPolicy::patient};
// The order is tied to differencesOf, which writes tithe at index 0 and score at index 1; swapping
// the names here alone would mislabel the printed tables.
constexpr std::array<const char*, 2> kMeasures{"tithe", "score"};
constexpr std::uint32_t kTruthSeeds = 3'000'000'000U;  // far from the blocks' seeds
// Block b starts at this plus 6000 times b, so the default 200 blocks use seeds 1,000,000,000 to
// 1,001,199,999.
constexpr std::uint32_t kBlockSeeds = 1'000'000'000U;
const Program kProgram("quorb-sim-paired-coverage");

// One seed's differences from help: [measure][policy].
using Differences = std::array<std::array<std::int64_t, kAgainstHelp.size()>, kMeasures.size()>;

// Plays five games a seed, the help game once and shared by all four differences. A negative entry
// means help had the higher figure: a tithe of 25 against help's 40 gives -15.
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
                    // Tested and advanced under one lock, so no index is handed out twice and next
                    // never passes count. work runs outside the lock, so its calls overlap and
                    // each must write only to its own index.
                    if (next == count) {
                        return;
                    }
                    mine = next++;
                }
                work(mine);
            }
        });
    }
    // The threads hold references to next, lock and work, so all of them must end before this
    // frame does.
    for (std::thread& thread : pool) {
        thread.join();
    }
}

Truth truthOf(std::uint64_t seeds, unsigned threads) {
    constexpr std::uint64_t kChunk = 1000;
    // Rounds up so that a short last chunk gets a slot: 2500 seeds make 3 chunks, the last
    // covering 2000 to 2499.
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
        // Each chunk owns one slot, so no lock is needed. The sums are whole numbers and are added
        // below in chunk order, so the truth is the same however many threads ran.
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
    // Played once and reused for every size, at 30,000 games a block. The runs of 100 and of 6000
    // therefore share their seeds: sizes are compared on the same games but are not independent of
    // each other.
    std::vector<Differences> seeds(kBlock);
    for (std::uint64_t i = 0; i < kBlock; ++i) {
        seeds[i] = differencesOf(kBlockSeeds + static_cast<std::uint32_t>(block * kBlock + i));
    }
    Tallies tallies;
    for (std::size_t s = 0; s < kSizes.size(); ++s) {
        // Size 100 gives 60 runs a block and 6000 gives one, so 200 blocks yield 12,000 runs of
        // the smallest size but just 200 of the largest.
        for (std::uint64_t start = 0; start < kBlock; start += kSizes[s]) {
            for (std::size_t m = 0; m < kMeasures.size(); ++m) {
                for (std::size_t p = 0; p < kAgainstHelp.size(); ++p) {
                    CubicMoments run;
                    CubicMoments shifted;  // less the truth, for the test of it
                    // The shifted differences stay whole numbers, so the truth is rounded first:
                    // at a truth of 12.4 a difference of 20 enters as 8, and the test is of a mean
                    // of 12.
                    const double shift = std::round(truth[m][p]);
                    for (std::uint64_t i = start; i < start + kSizes[s]; ++i) {
                        run.add(seeds[i][m][p]);
                        shifted.add(seeds[i][m][p] - static_cast<std::int64_t>(shift));
                    }
                    const double mean = run.moments().mean();
                    const double half = run.moments().halfWidth95();
                    tallies.normal[m][p][s].count(mean - half, mean + half, truth[m][p]);
                    // May yield nothing, and then neither hall nor hull counts the run: their
                    // given can be lower than normal's, and their shares are of the intervals that
                    // exist.
                    const std::optional<Interval> hall = skewCorrectedMeanInterval95(run);
                    if (hall) {
                        tallies.hall[m][p][s].count(hall->low, hall->high, truth[m][p]);
                        tallies.hull[m][p][s].count(std::min(hall->low, mean - half),
                                                    std::max(hall->high, mean + half), truth[m][p]);
                    }
                    const bool rejects = pairedMeanP(shifted.moments()) < 0.05;
                    // Coverage serves as a plain counter here: a rejection passes 0 to 1, which
                    // holds the 0 given as truth, and any other run passes 1 to 1, which lies
                    // above it. held over given is then the rejection rate.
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
                // Divided below without a check on given: at least one block is run and
                // blockTallies counts this test for each run, so it is above 0.
                const Coverage& t = tallies.rejected[m][p][s];
                std::printf("%6llu %6llu  %-22s  %-22s  %-22s  %.3f\n",
                            static_cast<unsigned long long>(kSizes[s]),
                            static_cast<unsigned long long>(tallies.normal[m][p][s].given),
                            coverageCell(tallies.normal[m][p][s], true, "none").c_str(),
                            coverageCell(tallies.hall[m][p][s], true, "none").c_str(),
                            coverageCell(tallies.hull[m][p][s], true, "none").c_str(),
                            static_cast<double>(t.held) / static_cast<double>(t.given));
            }
        }
    }
}

// clang-format off
constexpr std::array<option, 5> kOptions{{
    {"truth",   required_argument, nullptr, 't'},
    {"blocks",  required_argument, nullptr, 'b'},
    {"threads", required_argument, nullptr, 'j'},
    {"help",    no_argument,       nullptr, 'h'},
    {nullptr,   0,                 nullptr, 0},
}};
// clang-format on
constexpr std::uint64_t kMostOfEach = 100'000'000;

int measurePairedCoverage(int argc, char** argv) {
    const ResearchCommand command{
        kProgram, "Usage: quorb-sim-paired-coverage [--truth SEEDS] [--blocks N] [--threads T]\n",
        kOptions.data()};
    std::uint64_t truthSeeds = 1'000'000;
    std::uint64_t blocks = 200;
    std::uint64_t threads = 4;
    // readCommandLine answers --help itself, so just t, b and j get here and threads can be the
    // last case. All three share one range, whose lower end of 1 keeps the divisions by seeds and
    // by runs from meeting zero.
    const auto words = readCommandLine(
        command, argc, argv, [&](int code, const std::string& value) -> std::optional<std::string> {
            const std::optional<std::uint64_t> given =
                wholeNumber<std::uint64_t>(value, 1, kMostOfEach);
            if (!given) {
                return GetoptArguments::longName(kOptions.data(), code) +
                       " needs a whole number from 1 to " + std::to_string(kMostOfEach);
            }
            (code == 't' ? truthSeeds : code == 'b' ? blocks : threads) = *given;
            return std::nullopt;
        });
    if (const int* status = std::get_if<int>(&words)) {
        return *status;
    }
    if (const auto& rest = std::get<std::vector<std::string>>(words); !rest.empty()) {
        return kProgram.refuse("unexpected argument " + rest.front(), command.usage);
    }
    // Capped before the cast, so that a large count cannot be cut by the narrower type; --threads
    // 500 runs 64.
    const auto workers = static_cast<unsigned>(std::min<std::uint64_t>(threads, 64));
    const Truth truth = truthOf(truthSeeds, workers);
    std::printf("truth from %llu seeds from %u; %llu blocks of %llu fresh seeds from %u\n",
                static_cast<unsigned long long>(truthSeeds), kTruthSeeds,
                static_cast<unsigned long long>(blocks), static_cast<unsigned long long>(kBlock),
                kBlockSeeds);
    std::vector<Tallies> perBlock(blocks);
    onThreads(blocks, workers,
              [&](std::uint64_t block) { perBlock[block] = blockTallies(block, truth); });
    Tallies all;
    for (const Tallies& block : perBlock) {
        all.merge(block);
    }
    print(all, truth);
    return kSucceeded;
}

}  // namespace
}  // namespace quorb

int main(int argc, char** argv) {
    return quorb::kProgram.run(
        [&] { return quorb::kProgram.finish(quorb::measurePairedCoverage(argc, argv)); });
}
