/*
 * Tests the simulator from its command-line options down to the single game, mostly by comparing
 * the printed report with figures worked out separately. Some tests play real games through
 * runGames and check what must hold whatever their outcome; others put made-up results straight
 * into RunTallies, so that the exact text is known beforehand. Near the end a headless game is
 * compared with a full session under the same seed and keys, and PolicyKeys is driven alone,
 * prompt by prompt.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

#include "console/recorded_keys.h"
#include "console/scripted_keys.h"
#include "data/roles.h"
#include "game/reckoning.h"
#include "game/session.h"
#include "record/recording_keys.h"
#include "sim/run/headless.h"
#include "sim/run/options.h"
#include "sim/run/policy.h"
#include "sim/run/runner.h"
#include "sim/stats/intervals.h"
#include "sim/views/by_rows.h"
#include "sim/views/report.h"
#include "sim/views/run_view.h"
#include "sim/views/timing.h"
#include "state/game.h"
#include "support/game_results.h"

namespace quorb {
namespace {

// One policy plays one game per seed, so the counter must end at exactly the number of games. The
// check is an EXPECT because a fatal ASSERT can only stand in a function that returns void.
RunTallies run(const GameSettings& settings, std::uint64_t games, std::uint32_t seed,
               unsigned threads) {
    std::atomic<std::uint64_t> done{0};
    RunTallies statistics = runGames(settings, games, seed, threads, done);
    EXPECT_EQ(done.load(), games);
    return statistics;
}

// Every line of a report within the 80 columns the man page promises.
void expectFits(const std::string& report, const std::string& what) {
    std::size_t start = 0;
    while (start < report.size()) {
        // The min turns npos into the report's size, so a last line without a newline is still
        // measured; start then passes the size and the loop ends.
        const std::size_t end = std::min(report.find('\n', start), report.size());
        EXPECT_LE(end - start, 80U) << what << ": " << report.substr(start, end - start);
        start = end + 1;
    }
}

TEST(QuorbSim, EveryLineOfEveryReportFitsEightyColumns) {
    // The longest words each part of the report can have: every policy, both tables, games
    // counted in ten digits, seeds that wrap, ranges by the thousand.
    const std::vector<std::vector<std::string_view>> optionSets = {
        {"--games", "1"},
        {"--answer", "all"},
        {"--games", "4294967296", "--answer", "all", "--by", "profession,alignment", "-D"},
        {"--games", "4294967296", "--answer", "random"},
        {"--games", "4294967296", "--answer", "all", "--by", "devotee,profession", "-pv"},
        {"--answer", "help,ignore", "--by", "profession", "-pk", "-an"},
        {"--games", "4000000000", "--seed", "4294967295", "--answer", "smite,random,patient",
         "--by", "alignment"},
        {"--games", "4294967296", "--answer", "all", "--pairs"},
        {"--answer", "patient,random", "--pairs", "--by", "profession"},
    };
    for (const auto& words : optionSets) {
        std::string typed;
        for (const std::string_view word : words) {
            typed += std::string(word) + " ";
        }
        const auto parsed = parseSimOptions(words);
        ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed)) << typed;
        const SimOptions& options = std::get<SimOptions>(parsed);
        RunRequest request = options.runRequest();
        // At most 200 seeds are really played, which keeps the test quick. The width of a column
        // depends on the digits of the counts, and the doubling below supplies those.
        request.games = std::min<std::uint64_t>(options.games, 200);
        request.threads = 4;
        std::atomic<std::uint64_t> done{0};
        RunTallies tallies = runGames(request, done);
        // Doubled up to as many games as the options ask: counts of as many digits.
        while (tallies.games() * 2 <= options.games) {
            // The copy keeps merge from reading the same tallies it is changing. From 200 games,
            // 24 doublings give 3355443200, a count of ten digits, and one more would pass the
            // 4294967296 asked for.
            const RunTallies copy = tallies;
            tallies.merge(copy);
        }
        expectFits(formatReport(options.description(), tallies), typed);
        // A merge of shards far apart lists their ranges.
        RunDescription merged = options.description();
        merged.seeds.clear();
        for (std::uint32_t i = 0; i < 1000; ++i) {
            // The first range wraps: 999 seeds from 4294967000 are 296 up to 4294967295 and then 0
            // to 702, which is the text looked for below. The next range starts at 704, so seed
            // 703 stays out and the two do not touch. The sums are meant to overflow, which
            // unsigned arithmetic does modulo 2^32.
            merged.seeds.push_back({4294967000U + i * 1000, i == 0 ? 999U : 1U});
        }
        const std::string report = formatReport(merged, tallies);
        expectFits(report, typed + "(merged)");
        EXPECT_NE(report.find(" and 0-702,"), std::string::npos) << report.substr(0, 400);
        EXPECT_NE(report.find(" more ranges\n"), std::string::npos) << report.substr(0, 400);
    }
}

TEST(QuorbSim, TheHeaderSaysTheSeedsAsPeopleReadThem) {
    SimOptions options;
    RunDescription run = options.description();
    std::atomic<std::uint64_t> done{0};
    // One game is enough for every case here. The header takes its count of games from the tallies
    // and its seeds from the description, so the cases change only the description and "1 game"
    // stays, even beside "all 4294967296 seeds".
    const RunTallies tallies = runGames(options.settings, 1, 1, 1, done);
    const auto header = [&] {
        const std::string report = formatReport(run, tallies);
        // The header is cut where the line about the profession begins, which leaves the title and
        // any lines on seed ranges or shards.
        return report.substr(0, report.find("\n  profession"));
    };
    run.seeds = {{1, 1}};
    EXPECT_EQ(header(), "quorb-sim: 1 game from seed 1, answers patient");
    // A range of 2^32 seeds from 5 runs up to 4294967295 and on from 0 to 4. It holds every seed
    // once, so its start tells the reader nothing and is not printed.
    run.seeds = {{5, std::uint64_t{1} << 32}};
    EXPECT_EQ(header(), "quorb-sim: 1 game from all 4294967296 seeds, answers patient");
    // Of the 1000 seeds from 4294967000, 296 reach 4294967295 and the other 704 are 0 to 703. A
    // range that wraps is printed as two parts but still counts as one of the "2 seed ranges".
    run.seeds = {{4294967000U, 1000}, {800, 2}};
    EXPECT_EQ(header(),
              "quorb-sim: 1 game from 2 seed ranges, answers patient\n"
              "  seeds 4294967000-4294967295 and 0-703, 800-801");
    // A shard says which it is of which run, in a line that fits however long its numbers.
    run.seeds = {{4294967000U, 1}};
    run.shard = Shard{4294967295U, 4294967296U, {4294967000U, 4294967296U}};
    EXPECT_EQ(header(),
              "quorb-sim: 1 game from seed 4294967000, answers patient\n"
              "  shard 4294967295/4294967296 of all 4294967296 seeds");
    // The whole run here is one seed short of 2^32, so it may not be called "all". It starts at
    // 4294967001, wraps, and ends two below its start, at 4294966999.
    run.shard = Shard{1000000000, 4294967295U, {4294967001U, 4294967295U}};
    EXPECT_EQ(header(),
              "quorb-sim: 1 game from seed 4294967000, answers patient\n"
              "  shard 1000000000/4294967295 of seeds 4294967001-4294967295 and 0-4294966999");
}

TEST(QuorbSim, TheReportIsTheSameForAnyNumberOfThreads) {
    // The random policy is tried too because its answers are drawn: they have to depend on the
    // game's seed alone, not on which thread plays the game or what that thread played before.
    for (const AnswerPolicy policy : {AnswerPolicy::patient, AnswerPolicy::random}) {
        SimOptions options;
        options.settings.policy = policy;
        options.policies = {policy};
        options.seed = 4294967000U;  // runs past 2^32 - 1 and wraps to 0
        // The runner hands out chunks of 256, so 600 games make chunks of 256, 256 and 88. Three
        // threads can hold one each and add their results in any order, which the report must not
        // show.
        options.games = 600;
        const std::string one =
            formatReport(options.description(), run(options.settings, 600, options.seed, 1));
        const std::string three =
            formatReport(options.description(), run(options.settings, 600, options.seed, 3));
        EXPECT_EQ(one, three);
        EXPECT_NE(one.find("quorb-sim: 600 games from seed 4294967000, answers "),
                  std::string::npos)
            << one;
    }
}

TEST(QuorbSim, TheReportReadsAsItsFiguresSay) {
    RunTallies statistics;
    const auto add = [&](Ending ending, std::int32_t score, std::int32_t turns,
                         std::int32_t deepest) {
        GameResult result;
        result.ending = ending;
        result.score = score;
        // The tithe comes from the game's own rule for the score and ending. The four games below
        // get 90, 1, 2 and 0, the quit one nothing, which makes the mean 93 / 4 = 23.25.
        result.tithe = titheOf(score, ending);
        result.turns = turns;
        result.deepestLevel = deepest;
        result.answered = 2;
        result.ignored = 1;
        result.sacrificeWorth = 5;
        statistics.add(std::span(&result, 1));
    };
    add(Ending::offered, 900, 3000, 65);
    add(Ending::died, 10, 100, 3);
    add(Ending::died, 20, 200, 4);
    add(Ending::quit, 30, 300, 12);
    SimOptions options;
    options.settings.role = 'k';
    options.settings.policy = AnswerPolicy::help;
    options.policies = {AnswerPolicy::help};
    // With four games the quantiles are plain ranks: the scores sort as 10, 20, 30, 900, so the
    // median is the second, 20, and the 90th percentile the fourth, 900, while the mean is 960 / 4
    // = 240. The intervals of the endings are Wilson's, which stay within 0 and 100 percent even
    // for 1 of 4. In the histogram the bars are in proportion to the fullest bin, so one game gets
    // half the marks of two.
    EXPECT_EQ(formatReport(options.description(), statistics),
              "quorb-sim: 4 games from seed 1, answers help\n"
              "  profession k, alignment picked per game, debug off\n"
              "\n"
              "Ending               games    percent  95% interval\n"
              "  offered Amulet         1     25.00%   4.56-69.94%\n"
              "  died                   2     50.00%  15.00-85.00%\n"
              "  quit                   1     25.00%   4.56-69.94%\n"
              "\n"
              "                        mean       median         90th          max\n"
              "Score                 240.00           20          900          900\n"
              "  95% from                 -            -            -\n"
              "  95% to                   -            -            -\n"
              "Tithe                  23.25            1           90           90\n"
              "  95% from                 -            -            -\n"
              "  95% to                   -            -            -\n"
              "Turns                 900.00          200         3000         3000\n"
              "  95% from                 -            -            -\n"
              "  95% to                   -            -            -\n"
              "Deepest level          21.00            4           65           65\n"
              "  95% from                 -            -            -\n"
              "  95% to                   -            -            -\n"
              "  (95% intervals; \"-\": too few games for one that holds:\n"
              "  a mean needs 500 games for score or tithe, 30 for turns or deepest level;\n"
              "  a median 6 and a 90th percentile 36)\n"
              "\n"
              "Per game: 2.00 answered, 1.00 ignored, 0.00 punished, 5.00 sacrifice worth\n"
              "\n"
              "Deepest level reached\n"
              "   1-5  ################################################## 2\n"
              "   6-10                                                    0\n"
              "  11-15 #########################                          1\n"
              "  16-20                                                    0\n"
              "  21-25                                                    0\n"
              "  26-30                                                    0\n"
              "  31-35                                                    0\n"
              "  36-40                                                    0\n"
              "  41-45                                                    0\n"
              "  46-50                                                    0\n"
              "  51-55                                                    0\n"
              "  56-60                                                    0\n"
              "  61-65 #########################                          1\n");
    // Over 2 seconds, 4 games make 2 per second, and their 3000 + 100 + 200 + 300 = 3600 turns
    // make 1800 per second.
    EXPECT_EQ(formatTiming(viewOf(options.description(), statistics), 2.0),
              "\nTiming: 2.00 s, 2 games per second, 1800 turns per second\n");
}

// Plays every policy on the same seeds, which is what lets the results be paired. Each policy's
// game counts as done, so 300 seeds under five policies must end at 1500.
RunTallies playAll(const std::vector<AnswerPolicy>& policies, std::uint64_t games,
                   std::uint32_t seed, bool cells, unsigned threads) {
    RunRequest request;
    request.policies = policies;
    // The tables by alignment in a later test are also formed from tallies made here, although
    // only profession and devotee are set.
    request.shape.by.profession = cells;
    request.shape.by.devotee = cells;
    request.games = games;
    request.firstSeed = seed;
    request.threads = threads;
    std::atomic<std::uint64_t> done{0};
    RunTallies tallies = runGames(request, done);
    EXPECT_EQ(done.load(), games * policies.size());
    return tallies;
}

TEST(QuorbSim, ThePairedIntervalIsThatOfEachSeedsDifference) {
    const std::vector policies = {AnswerPolicy::help, AnswerPolicy::ignore, AnswerPolicy::smite};
    constexpr std::uint64_t kGames = kPairedIntervalSeeds;  // the fewest that show an interval
    constexpr std::uint32_t kSeed = 100;
    const RunTallies tallies = playAll(policies, kGames, kSeed, false, 3);

    RunDescription run;
    run.policies = policies;
    run.seeds = {SeedRange{kSeed, kGames}};
    const std::string report = formatReport(run, tallies);
    // The first policy, help, is the one the others are measured against, so the comparison starts
    // at the second.
    for (std::size_t p = 1; p < policies.size(); ++p) {
        // By hand: each seed's tithe under this policy less under help, then the textbook
        // interval of their mean, 1.96 standard errors from the sample variance, and the
        // skew-corrected one from their moments.
        std::vector<double> differences;
        CubicMoments moments;
        // Each seed is played again under both policies, outside the runner. This gives the
        // differences independently of the tallies, and checks on the way that the three threads
        // kept each seed's games together.
        for (std::uint32_t seed = kSeed; seed < kSeed + kGames; ++seed) {
            GameSettings settings;
            settings.policy = policies[p];
            const std::int32_t tithe = playHeadless(settings, seed).tithe;
            settings.policy = AnswerPolicy::help;
            const std::int32_t help = playHeadless(settings, seed).tithe;
            differences.push_back(tithe - help);
            moments.add(std::int64_t{tithe} - help);
        }
        double mean = 0;
        for (const double d : differences) {
            mean += d / kGames;
        }
        double squares = 0;
        for (const double d : differences) {
            squares += (d - mean) * (d - mean);
        }
        // The sum of squares over n - 1 is the sample variance, and dividing by n once more gives
        // the variance of the mean. Its root is the standard error.
        const double half = 1.959964 * std::sqrt(squares / (kGames - 1) / kGames);
        // Without any spread the tolerance half * 1e-6 below would be zero and the comparison
        // would say nothing about the interval, so the test stops here.
        ASSERT_GT(half, 0) << "the policies differ on some seeds";
        EXPECT_NEAR(tallies.policies[p].titheDifference.mean(), mean, 1e-6);
        EXPECT_NEAR(tallies.policies[p].titheDifference.halfWidth95(), half, half * 1e-6);
        const std::optional<Interval> interval = skewCorrectedMeanInterval95(moments);
        ASSERT_TRUE(interval);

        char figures[64];
        std::snprintf(figures, sizeof figures, "%12.2f", mean);
        const std::size_t row = report.find("  mean difference");
        ASSERT_NE(row, std::string::npos) << report;
        // The row's label takes 18 characters and each policy's column 12, so policy p starts at
        // 18 + 12 * p: 30 for ignore and 42 for smite. The format "%12.2f" fills a column exactly,
        // blanks included.
        EXPECT_EQ(report.substr(row + 18 + 12 * p, 12), figures) << report;
        std::snprintf(figures, sizeof figures, "%12.2f", interval->low);
        // The search starts at the mean's row because other parts of the report have rows of the
        // same name before it.
        const std::size_t fromRow = report.find("  95% from", row);
        EXPECT_EQ(report.substr(fromRow + 18 + 12 * p, 12), figures) << report;
        std::snprintf(figures, sizeof figures, "%12.2f", interval->high);
        const std::size_t toRow = report.find("  95% to", row);
        EXPECT_EQ(report.substr(toRow + 18 + 12 * p, 12), figures) << report;
        EXPECT_EQ(report.substr(toRow + 18, 12), "           -") << "help against itself";
        std::snprintf(figures, sizeof figures, "95%% %.2f to %.2f", interval->low, interval->high);
        EXPECT_NE(report.find(figures), std::string::npos) << "the pair's own line";
    }
    EXPECT_NE(report.find("Tithe against help, paired by seed\n"), std::string::npos) << report;
}

TEST(QuorbSim, PairedComparisonsOfAKnownCaseSayTheirFigures) {
    // Four seeds; patient gains on two, ties one, loses one, and trades a death for a quit;
    // smite is help with 100 more score on every seed.
    const auto game = testing::gameResult;
    // Each entry is one seed's game under help and then under patient, as ending, score and tithe.
    // Better and worse go by the tithe: its differences 20, 5, 0 and -40 give 50% better, 25% the
    // same and 25% worse, with mean -15 / 4 = -3.75. The scores differ by 200, 0, 0 and -300, with
    // mean -25.
    const std::vector<std::array<GameResult, 2>> helpPatient = {
        {game(Ending::died, 100, 10), game(Ending::died, 300, 30)},
        {game(Ending::quit, 50, 0), game(Ending::died, 50, 5)},
        {game(Ending::died, 200, 20), game(Ending::died, 200, 20)},
        {game(Ending::died, 400, 40), game(Ending::quit, 100, 0)},
    };
    RunDescription run;
    run.policies = {AnswerPolicy::help, AnswerPolicy::patient, AnswerPolicy::smite};
    run.seeds = {SeedRange{1, 4}};
    RunTallies tallies(3, RunShape{});
    for (const auto& [help, patient] : helpPatient) {
        // A constant gain gives differences with no spread at all, so the standard error is zero.
        // This is the edge case where the p value must still print, as the smallest shown.
        const GameResult smite = game(help.ending, help.score + 100, help.tithe + 10);
        tallies.add(std::vector{help, patient, smite});
    }
    // The rows of endings count the seeds where just one of the two policies had that ending.
    // Patient alone died on the second seed and help alone on the fourth, so died shows 1 and 1
    // and the points cancel to 0.00; quit is the same two seeds the other way round.
    const std::string report = formatReport(run, tallies);
    // The p values from Student's t on 3 degrees of freedom, worked out by hand.
    const std::string expected =
        "patient against help: 50.0% better, 25.0% the same, 25.0% worse\n"
        "  shares, 95%: better 15.0-85.0, the same 4.6-69.9, worse 4.6-69.9\n"
        "  score difference   -25.00, 95% -, p 0.8240\n"
        "  tithe difference    -3.75, 95% -, p 0.7888\n"
        "                  only patient    only help   points 95% from   95% to        p\n"
        "  offered Amulet             0            0     0.00   -48.99    48.99   1.0000\n"
        "  died                       1            1     0.00   -55.22    55.22   1.0000\n"
        "  quit                       1            1     0.00   -55.22    55.22   1.0000\n"
        "\n"
        "smite against help: 100.0% better, 0.0% the same, 0.0% worse\n"
        "  shares, 95%: better 51.0-100.0, the same 0.0-49.0, worse 0.0-49.0\n"
        "  score difference   100.00, 95% -, p < 0.0001\n"
        "  tithe difference    10.00, 95% -, p < 0.0001\n";
    EXPECT_NE(report.find("\n" + expected), std::string::npos) << report;
    // Holm's method multiplies the smallest p by the number of comparisons, the next by one less,
    // and so on. Of two, smite's is doubled and stays below 0.0001, while patient's 0.7888 is
    // multiplied by one and does not change.
    const std::string holm =
        "Mean tithe differences, Holm-adjusted over the 2 comparisons above\n"
        "                           difference          p     Holm p\n"
        "  patient against help          -3.75     0.7888     0.7888  not significant\n"
        "  smite against help            10.00   < 0.0001   < 0.0001  significant\n"
        "1 of 2 differences are significant after Holm's adjustment at 5%.\n"
        "Only the Holm p values are adjusted for the many comparisons, over\n"
        "the mean tithe differences of the 2 comparisons against help;\n"
        "every other p value above is not.\n"
        "\n"
        "  (95% intervals; \"-\": too few seeds for one that holds: a mean difference\n"
        "  needs " +
        std::to_string(kPairedIntervalSeeds) +
        ")\n"
        "\n"
        "With fewer than 1000 seeds, the mean differences' p values come from Student's\n"
        "t, and may still mislead: tithes are heavy-tailed.\n";
    EXPECT_NE(report.find("\n" + holm), std::string::npos) << report;
    EXPECT_NE(report.find("\n  (\"-\" under help in the last rows: the policy they are measured "
                          "against;\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Every other pair"), std::string::npos) << "only when asked";

    // With every pair, smite against patient too, and Holm's adjustment over the three.
    run.shape.allPairs = true;
    // RunTallies takes its shape when it is made, so asking for all pairs in the description is
    // not enough: new tallies are made with that shape and the same games added again.
    RunTallies everyPair(3, RunShape{.by = {}, .allPairs = true});
    for (const auto& [help, patient] : helpPatient) {
        everyPair.add(
            std::vector{help, patient, game(help.ending, help.score + 100, help.tithe + 10)});
    }
    const std::string all = formatReport(run, everyPair);
    // Smite's tithes are help's plus 10, so 20, 10, 30 and 50 against patient's 30, 5, 20 and 0.
    // The differences -10, 5, 10 and 50 are three gains and one loss, with mean 55 / 4 = 13.75.
    EXPECT_NE(all.find("\nEvery other pair, paired by seed\n"
                       "smite against patient: 75.0% better, 0.0% the same, 25.0% worse\n"),
              std::string::npos)
        << all;
    // Its p of 0.3617, second smallest of three, is doubled.
    EXPECT_NE(all.find("\nMean tithe differences, Holm-adjusted over the 3 pairs above\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("\n  smite against patient         13.75     0.3617     0.7234  not "
                       "significant\n1 of 3 differences are significant"),
              std::string::npos)
        << all;
    // One policy has nothing to pair.
    RunDescription alone;
    alone.seeds = {SeedRange{1, 4}};
    // No game is added to these tallies, so the report is also formed from an empty run.
    RunTallies one(1, RunShape{});
    EXPECT_EQ(formatReport(alone, one).find("Paired by seed"), std::string::npos);
}

TEST(QuorbSim, EveryReportFitsEightyColumnsAndItsTablesAddUp) {
    const std::vector policies = {AnswerPolicy::help, AnswerPolicy::ignore, AnswerPolicy::smite,
                                  AnswerPolicy::random, AnswerPolicy::patient};
    const RunTallies tallies = playAll(policies, 300, 1, true, 4);
    RunDescription run;
    run.policies = policies;
    run.seeds = {SeedRange{1, 300}};
    struct Tables {
        bool profession;
        bool alignment;
        bool devotee;
    };
    for (const auto& [profession, alignment, devotee] : {Tables{true, false, false},
                                                         {false, true, false},
                                                         {true, true, false},
                                                         {false, false, true},
                                                         {true, true, true}}) {
        // The games are played once, before the loop. Only the description changes from round to
        // round, so every choice of tables is formed from the same tallies.
        run.shape.by.profession = profession;
        run.shape.by.alignment = alignment;
        run.shape.by.devotee = devotee;
        const std::string report = formatReport(run, tallies);
        std::size_t start = 0;
        while (start < report.size()) {
            const std::size_t end = report.find('\n', start);
            EXPECT_LT(end - start, 80U) << report.substr(start, end - start);
            start = end + 1;
        }
        // Each table ends in its test of the rows.
        const auto tables = [&](const std::string& words) {
            std::size_t count = 0;
            for (std::size_t at = report.find(words); at != std::string::npos;
                 at = report.find(words, at + 1)) {
                ++count;
            }
            return count;
        };
        // Profession and alignment share one table, whether one or both are asked for, and devotee
        // adds a table of its own. With all three set that is 2 for each policy, 10 for the five.
        const std::size_t perPolicy = (run.shape.godCells() ? 1U : 0U) + (devotee ? 1U : 0U);
        EXPECT_EQ(tables("\nBy "), perPolicy * policies.size());
        EXPECT_EQ(tables("\nDo the rows differ in mean tithe? p = "), perPolicy * policies.size());
        for (const PolicyTally& policy : tallies.policies) {
            std::uint64_t games = 0;
            for (const ByRow& row :
                 run.shape.godCells() ? byRows(run, policy) : devoteeRows(policy)) {
                games += row.tally.games();
                // The newline before the label and the blank after it make the match a whole label
                // at the start of a line, not part of a longer one.
                EXPECT_NE(report.find("\n" + row.label + " "), std::string::npos) << row.label;
            }
            // A sum of exactly 300 shows that no game was lost between rows or counted in two of
            // them.
            EXPECT_EQ(games, 300U);
        }
    }
    // The chosen one's profession: a Priest or Priestess in about one game in 13, of either
    // gender, every one of the games in one row.
    for (const PolicyTally& policy : tallies.policies) {
        const std::vector<ByRow> rows = devoteeRows(policy);
        std::uint64_t games = 0;
        std::uint64_t priests = 0;
        for (const ByRow& row : rows) {
            games += row.tally.games();
            const bool priest = row.label == "Priestess female" || row.label == "Priest male";
            // The comparison works both ways: a row with a priest's label must have the priest's
            // role, and no other row may have it.
            EXPECT_EQ(priest, row.role == kPriestRole) << row.label;
            priests += priest ? row.tally.games() : 0;
            EXPECT_NE(row.label, "Valkyrie male") << "Valkyries are women";
        }
        EXPECT_EQ(games, 300U);
        // About 300 / 13 = 23 games are expected. The bounds are wide because the share is that of
        // a random choice, and they only need to catch a rule that is missing or applied far too
        // often.
        EXPECT_GT(priests, 5U);
        EXPECT_LT(priests, 60U);
        EXPECT_EQ(rows.size(), 25U) << "13 professions of 2 genders but the Valkyrie's one";
    }
    // Even a single game's intervals (20.65 to 100 percent) leave a blank between columns.
    RunDescription oneGame;
    oneGame.policies = policies;
    oneGame.seeds = {SeedRange{1, 1}};
    const std::string columns = formatReport(oneGame, playAll(policies, 1, 1, false, 1));
    std::size_t start = columns.find("\n  95% interval");
    ASSERT_NE(start, std::string::npos) << columns;
    while (start != std::string::npos) {
        const std::string row =
            columns.substr(start + 1, columns.find('\n', start + 1) - start - 1);
        // Columns start at 18 and are 12 wide, with their text set to the right. A blank as the
        // first character of each shows that the widest interval did not fill its column and run
        // into the one before.
        for (std::size_t cell = 18; cell < row.size(); cell += 12) {
            EXPECT_EQ(row[cell], ' ') << row;
        }
        start = columns.find("\n  95% interval", start + 1);
    }

    // A profession given on the command line has one row, of every game.
    GameSettings knights;
    knights.role = 'k';
    // The request keeps its default list of one policy, so the front tally holds all 30 games.
    RunRequest request;
    request.settings = knights;
    request.shape.by.profession = true;
    request.games = 30;
    std::atomic<std::uint64_t> done{0};
    RunDescription knightRun;
    knightRun.settings = knights;
    knightRun.shape.by.profession = true;
    const std::vector<ByRow> rows = byRows(knightRun, runGames(request, done).policies.front());
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].label, "Knight");
    EXPECT_EQ(rows[0].tally.games(), 30U);
}

TEST(QuorbSim, EachByTableEndsInAPermutationTestOfItsRowsMeanTithesThatClaimsNoMore) {
    // Each case: the tithes of each row's games, and the lines that end the table.
    struct Case {
        std::vector<std::vector<std::int32_t>> rows;
        std::string ending;
    };
    // The p value is the number of permutations at least as far apart as the real rows, plus one,
    // over 999 + 1: none gives 0.001 and all give 1. The Monte Carlo error is the root of p(1 - p)
    // over the number of draws, so about 0.001 in the first case and 0 in the second, where each
    // row's mean is 2.5.
    const Case cases[] = {
        // Rows far apart, one of one game: no permutation comes near, so p is the least
        // there is, 1 / 1000.
        {{{1, 2, 1, 2, 1}, {50, 51, 50, 51}, {100, 101, 100}, {7000}},
         "\nDo the rows differ in mean tithe? p = 0.001 from 999 random permutations\n"
         "  of the games among the rows (Monte Carlo error 0.001),\n"
         "  not adjusted for the run's other tests: not all the rows have the same mean,\n"
         "  significant at 5%.\n"},
        // Equal means: every permutation differs as much or more, and no claim that the rows
        // do not differ.
        {{{1, 2, 3, 4}, {2, 3, 4, 1}, {0, 5, 1, 4}},
         "\nDo the rows differ in mean tithe? p = 1 from 999 random permutations\n"
         "  of the games among the rows (Monte Carlo error 0),\n"
         "  not adjusted for the run's other tests: no difference shown,\n"
         "  not significant at 5%.\n"},
        {{{1, 2, 3}}, "\nDo the rows differ in mean tithe? Too few rows to test.\n"},
    };
    for (const Case& c : cases) {
        RunTallies tallies(1, RunShape{.by = {.devotee = true}});
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            for (const std::int32_t tithe : c.rows[row]) {
                GameResult game;
                game.tithe = tithe;
                game.score = tithe;
                // Role and gender together tell the rows apart: rows 0 to 3 become 1 and 1, 1 and
                // 2, 2 and 1, 2 and 2. Two rows given the same pair would be merged into one and
                // change the test.
                game.devoteeRole = static_cast<std::int16_t>(1 + row / 2);
                game.devoteeGender = static_cast<std::int16_t>(1 + row % 2);
                tallies.add(std::span(&game, 1));
            }
        }
        RunDescription run;
        run.shape.by.devotee = true;
        run.seeds = {SeedRange{1, tallies.games()}};
        const std::string report = formatReport(run, tallies);
        // The test of the rows has to be the very last thing in the report, so nothing may be
        // printed after the only table.
        EXPECT_TRUE(report.ends_with(c.ending)) << report;
    }
}

TEST(QuorbSim, AHeadlessGameIsTheRealGameWithThePolicysKeys) {
    for (std::uint32_t seed = 10; seed < 25; ++seed) {
        GameSettings settings;
        settings.policy = AnswerPolicy::random;
        // Even seeds play with debug on and odd ones with it off, so both ways of starting a
        // session are compared.
        settings.debug = seed % 2 == 0;
        const GameResult headless = playHeadless(settings, seed);

        // The same game shown on a screen, its keys recorded...
        PolicyKeys policy(settings.policy, seed);
        std::vector<Key> pressed;
        RecordingKeys recorded(
            policy, [] { return std::uint32_t{0}; },
            [&pressed](const RecordedKey& key) { pressed.push_back(key.key); });
        SessionSetup setup;
        // The policy was given this same seed. PolicyKeys mixes it with a constant before seeding
        // its own generator, so the two streams start apart.
        setup.seed = seed;
        setup.words = settings.debug ? CommandWords{"-D"} : CommandWords{};
        GameSession shownGame(recorded, setup);
        ASSERT_TRUE(isReckoned(shownGame.play().ending)) << seed;
        // The reference points into shownGame and is read again after the replay, so that session
        // has to live to the end of the round.
        const Game& game = shownGame.game();
        EXPECT_EQ(game.devotee.score, headless.score) << seed;
        EXPECT_EQ(game.devotee.turn, headless.turns) << seed;
        EXPECT_EQ(game.deity.answered, headless.answered) << seed;
        EXPECT_EQ(game.deity.punished, headless.punished) << seed;
        EXPECT_EQ(game.deity.role, headless.role) << seed;
        // The tithe is the one the final reckoning shows.
        const std::string shownText = shownGame.screen().text();
        // A game that was quit is shown in other words and without an amount, so its tithe is
        // checked in the result alone.
        if (headless.ending == Ending::quit) {
            EXPECT_NE(shownText.find("quit, you get none of that."), std::string::npos) << seed;
            EXPECT_EQ(headless.tithe, 0);
        } else if (headless.tithe < 10'000'000) {  // larger ones show in exponent form
            EXPECT_NE(shownText.find("Your tithe of that is " + std::to_string(headless.tithe) +
                                     " points."),
                      std::string::npos)
                << seed << "\n"
                << shownText;
        }

        // ...and replayed by a player pressing those keys: the policy's own draws never
        // touched the game's generator.
        RecordedKeys replay(pressed);
        GameSession again(replay, setup);
        ASSERT_TRUE(isReckoned(again.play().ending)) << seed;
        EXPECT_EQ(again.game().devotee.score, headless.score) << seed;
        // This is the strictest check of the separation. The replay makes no policy draws, so if
        // the policy had taken even one number from the game's generator, the two states would
        // differ here although the keys were the same.
        EXPECT_EQ(again.game().random, game.random) << seed;
        EXPECT_EQ(again.screen(), shownGame.screen()) << seed;
    }
}

TEST(PolicyKeys, EachPolicyAnswersAsItsNameSays) {
    // The keys as a prompt offers them: a content god offers help first.
    struct Case {
        AnswerPolicy policy;
        std::string_view offered;
        std::string_view answer;
    };
    // Patient grants only when that key comes first: "hisq" gives h, but "ihsq" and "sihq" both
    // give i, never s. The prompts with g show that it takes the place of h where it is offered,
    // and help grants wherever the key stands, as in "sihq".
    const Case cases[] = {
        {AnswerPolicy::help, "hisq", "h"},    {AnswerPolicy::help, "sihq", "h"},
        {AnswerPolicy::help, "gisq", "g"},    {AnswerPolicy::help, "ynq", "y"},
        {AnswerPolicy::ignore, "hisq", "i"},  {AnswerPolicy::ignore, "ynq", "n"},
        {AnswerPolicy::smite, "gisq", "s"},   {AnswerPolicy::smite, "ynq", "n"},
        {AnswerPolicy::patient, "hisq", "h"}, {AnswerPolicy::patient, "ihsq", "i"},
        {AnswerPolicy::patient, "sihq", "i"}, {AnswerPolicy::patient, "gisq", "g"},
        {AnswerPolicy::patient, "igsq", "i"}, {AnswerPolicy::patient, "ynq", "y"},
        {AnswerPolicy::patient, "", " "},
    };
    for (const Case& c : cases) {
        PolicyKeys keys(c.policy, 1);
        ScriptedKeys unused;
        Console console(unused);
        Game game(console);
        // The stage must be past the selection of the god. During it, or with no game watched, a
        // yes/no question is answered y under every policy, and the cases that expect n would
        // fail.
        game.stage = Stage::quest;
        keys.watch(game);
        EXPECT_EQ(keys.nextKey(c.offered), Key(c.answer))
            << policyName(c.policy) << " at " << c.offered;
    }
}

TEST(PolicyKeys, TheSetUpQuestionIsAlwaysYesAndRandomNeverQuits) {
    for (const AnswerPolicy policy : {AnswerPolicy::ignore, AnswerPolicy::random}) {
        PolicyKeys keys(policy, 7);
        // No game is being watched yet, so the pointer is null and the answer is y before the
        // policy is looked at; ignore would otherwise say n.
        EXPECT_EQ(keys.nextKey("ynq"), Key("y")) << "before the game, the question is the set-up";
    }
    PolicyKeys random(AnswerPolicy::random, 7);
    ScriptedKeys unused;
    Console console(unused);
    Game game(console);
    game.stage = Stage::quest;
    random.watch(game);
    std::string seen;
    // With three answers left once q is taken out, 300 draws are ample to see each of them. The
    // seed is fixed, so the outcome is the same on every run.
    for (int i = 0; i < 300; ++i) {
        const Key key = *random.nextKey("sihq");
        ASSERT_NE(key, "q");
        if (seen.find(key) == std::string::npos) {
            seen += key;
        }
        // The stage is now the quest, so this question is drawn at random too, and q has to be
        // left out of these keys as well.
        ASSERT_NE(*random.nextKey("ynq"), "q");
    }
    // Three distinct keys means that s, i and h were all drawn, so neither end of the range is
    // missed.
    EXPECT_EQ(seen.size(), 3U) << seen;
}

}  // namespace
}  // namespace quorb
