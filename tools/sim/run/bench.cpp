/*
 * Measures how fast headless games run and how much of that speed the random generator could
 * account for. The games are first timed on one thread, then played again untimed to count the
 * generator words they take, and that count sets how many bounded draws are timed alone. Dividing
 * the two draw rates gives the ratio reported. The one-thread time is also the base for the
 * speedups on more threads, so it has to be measured first.
 */
#include "sim/run/bench.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "sim/run/headless.h"
#include "sim/run/runner.h"
#include "sim/tally/text_format.h"
#include "state/random.h"

namespace quorb {

namespace {
constexpr std::uint64_t kGames = 20000;
constexpr std::uint32_t kSeed = 1;

double secondsOf(const std::chrono::steady_clock::duration& duration) {
    return std::chrono::duration<double>(duration).count();
}

struct Timed {
    RunTallies tallies;
    double seconds = 0;
};

Timed timeGames(const GameSettings& settings, unsigned threads) {
    // runGames needs a progress counter; nothing here reads it.
    std::atomic<std::uint64_t> done{0};
    const auto started = std::chrono::steady_clock::now();
    // The seconds stay 0 until the games are over, because the elapsed time can only be read after
    // runGames returns.
    Timed timed{runGames(settings, kGames, kSeed, threads, done), 0};
    timed.seconds = secondsOf(std::chrono::steady_clock::now() - started);
    return timed;
}

// Replays the generator's words for one game and counts them.
class CountingDraws : public DrawSource {
  public:
    explicit CountingDraws(std::uint32_t seed) : generator_(Random::generatorFor(seed)) {}
    // The request is ignored: the word is the generator's next one whatever it is wanted for, so
    // the game plays as it would without the counter.
    std::uint32_t nextWord(const DrawRequest& /*request*/) override {
        ++count_;
        return generator_.next();
    }
    std::uint64_t count() const { return count_; }

  private:
    Pcg32 generator_;
    std::uint64_t count_ = 0;
};

// Counting costs time, so the draws are counted in a pass of their own, untimed.
std::uint64_t countDraws(const GameSettings& settings) {
    std::uint64_t draws = 0;
    for (std::uint64_t i = 0; i < kGames; ++i) {
        const auto seed = static_cast<std::uint32_t>(kSeed + i);
        // Each game gets a new counter, since its generator has to start from that game's own
        // seed.
        CountingDraws counter(seed);
        playHeadless(settings, seed, &counter);
        draws += counter.count();
    }
    return draws;
}

// The same number of draws as the games made, over bounds the rules often ask for.
double timeDraws(std::uint64_t draws) {
    static constexpr std::array<std::pair<std::int16_t, std::int16_t>, 8> kBounds = {
        {{0, 3}, {0, 2}, {0, 50}, {0, 4}, {3, 12}, {0, 6}, {2, 10}, {0, 100}}};
    // Seeded before the clock starts, so that only the draws are timed.
    Random random;
    seedGenerator(random, kSeed);
    std::int64_t sum = 0;
    const auto started = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < draws; ++i) {
        // The bounds are taken in turn: draw 0 uses {0, 3}, draw 7 uses {0, 100} and draw 8 is
        // back at {0, 3}.
        const auto& [lo, hi] = kBounds[i % kBounds.size()];
        sum += randomInt(random, lo, hi);
    }
    const double seconds = secondsOf(std::chrono::steady_clock::now() - started);
    // Printing the sum keeps the loop from being optimised away.
    std::fprintf(stderr, "(draw checksum %lld)\n", static_cast<long long>(sum));
    return seconds;
}

}  // namespace

std::string runBenchmark(const SimOptions& options) {
    const GameSettings& settings = options.settings;
    const Timed one = timeGames(settings, 1);
    const auto turns = static_cast<double>(one.tallies.policies.front().turns.moments().sum());
    const std::uint64_t drawCount = countDraws(settings);
    const auto draws = static_cast<double>(drawCount);
    const double drawSeconds = timeDraws(drawCount);

    // Both rates divide the same count: 40 million draws in 2 s of games are 20 million a second,
    // and in 0.5 s alone 80 million, a ratio of 0.25.
    const double gameDrawRate = draws / one.seconds;
    const double drawRate = draws / drawSeconds;
    std::string text = format("games on 1 thread: %.0f games, %.0f turns, %.0f draws\n",
                              static_cast<double>(kGames), turns, draws);
    text += format("  %.1f ns per turn, %.2f draws per turn\n", one.seconds * 1e9 / turns,
                   draws / turns);
    text += format("  game rate:       %.1f million draws per second\n", gameDrawRate / 1e6);
    text += format("  draws alone:     %.1f million draws per second\n", drawRate / 1e6);
    text += format("  ratio: %.2f (game rate / draws-alone rate; goal at least 0.5)\n",
                   gameDrawRate / drawRate);

    const double oneRate = static_cast<double>(kGames) / one.seconds;
    for (const unsigned threads : {2U, options.threads}) {
        // A thread count of 1 would only repeat the base measurement.
        if (threads < 2) {
            continue;
        }
        const Timed many = timeGames(settings, threads);
        const double rate = static_cast<double>(kGames) / many.seconds;
        // If one thread takes 8 s and four take 2.5 s, this prints 3.20x and 0.80 per thread.
        text += format("games on %u threads: %.2fx the one-thread rate (%.2f per thread)\n",
                       threads, rate / oneRate, rate / oneRate / threads);
    }
    return text;
}

}  // namespace quorb
