/*
 * Checks that the simulator's report does not vary with the thread count, that its figures match a
 * small set of known results, and that a headless game ends as the same seed does on a full
 * console. That last check also replays the recorded keys without the policy, to show that the
 * policy draws nothing from the game's own generator. The remaining tests put prompts straight to
 * PolicyKeys and compare the answers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>

#include "console/console.h"
#include "console/quit.h"
#include "console/scripted_keys.h"
#include "game/startup.h"
#include "headless.h"
#include "policy.h"
#include "report.h"
#include "runner.h"
#include "state/game.h"

namespace quorb {
namespace {

// Also checks that the progress counter ends at exactly the number of games asked for, whatever
// the thread count.
RunTallies run(const GameSettings& settings, std::uint64_t games, std::uint32_t seed,
               unsigned threads) {
    std::atomic<std::uint64_t> done{0};
    RunTallies statistics = runGames(settings, games, seed, threads, done);
    EXPECT_EQ(done.load(), games);
    return statistics;
}

TEST(QuorbSim, TheReportIsTheSameForAnyNumberOfThreads) {
    for (const AnswerPolicy policy : {AnswerPolicy::patient, AnswerPolicy::random}) {
        SimOptions options;
        options.settings.policy = policy;
        options.policies = {policy};
        // Counting from 0, game 296 gets seed 0 and the last, game 599, gets seed 303.
        options.seed = 4294967000U;  // runs past 2^32 - 1 and wraps to 0
        // More than two chunks of 256, so that three threads have work to share.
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
    // Adds one result at a time. The answer counts are the same in each, so their averages come
    // out as whole numbers, and punished keeps its default, which the report shows as 0.00.
    const auto add = [&](GameResult::Ending ending, std::int32_t score, std::int32_t turns,
                         std::int32_t deepest) {
        GameResult result;
        result.ending = ending;
        result.score = score;
        result.tithe = titheOf(score, ending);
        result.turns = turns;
        result.deepestLevel = deepest;
        result.answered = 2;
        result.ignored = 1;
        result.sacrificeWorth = 5;
        statistics.add(std::span(&result, 1));
    };
    // The scores sum to 960, hence the mean of 240. Sorted they are 10, 20, 30 and 900, so the
    // median is the second of the four and the 90th percentile the fourth. The tithes are 0, 1, 2
    // and 90, or 93 in all, which gives the mean of 23.25.
    add(GameResult::Ending::offered, 900, 3000, 65);
    add(GameResult::Ending::died, 10, 100, 3);
    add(GameResult::Ending::died, 20, 200, 4);
    add(GameResult::Ending::quit, 30, 300, 12);
    SimOptions options;
    options.settings.role = 'k';
    options.settings.policy = AnswerPolicy::help;
    options.policies = {AnswerPolicy::help};
    // The percent column's range is a Wilson score interval, which stays within 0-100 even for
    // four games: 1 of 4 gives 4.56-69.94, where a plain normal interval would reach below zero.
    // The +/- column is 1.96 standard errors; for turns the sample deviation is about 1402.4,
    // halved for four games, giving about 1374.3. Bars scale to the fullest bucket, so one game
    // draws half the length of two.
    EXPECT_EQ(formatReport(options.description(), statistics),
              "quorb-sim: 4 games from seed 1, answers help\n"
              "  profession k, alignment picked per game, debug off\n"
              "\n"
              "Ending               games    percent  95% interval\n"
              "  offered Amulet         1     25.00%   4.56-69.94%\n"
              "  died                   2     50.00%  15.00-85.00%\n"
              "  quit                   1     25.00%   4.56-69.94%\n"
              "\n"
              "                      mean   +/- 95%     median       90th        max\n"
              "Score               240.00    431.27         20        900        900\n"
              "Tithe                23.25     43.62          1         90         90\n"
              "Turns               900.00   1374.31        200       3000       3000\n"
              "Deepest level        21.00     29.02          4         65         65\n"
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
    // Four games in 2 seconds make 2 per second, and 3000 + 100 + 200 + 300 = 3600 turns make
    // 1800.
    EXPECT_EQ(formatTiming(statistics, 2.0),
              "\nTiming: 2.00 s, 2 games per second, 1800 turns per second\n");
}

// Keys given by a policy, recorded so the same game can be replayed with them.
class RecordingKeys : public KeySource {
  public:
    explicit RecordingKeys(KeySource& inner) : inner_(inner) {}
    // Hands the prompt to the inner source and keeps a copy of its answer. A missing answer is
    // passed back but not recorded, so keys holds only keys really given.
    std::optional<Key> nextKey(std::string_view validKeys) override {
        std::optional<Key> key = inner_.nextKey(validKeys);
        if (key) {
            keys.push_back(*key);
        }
        return key;
    }
    std::deque<Key> keys;

  private:
    // Held by reference, so the wrapped source must outlive the recorder.
    KeySource& inner_;
};

class ReplayKeys : public KeySource {
  public:
    explicit ReplayKeys(std::deque<Key> keys) : keys_(std::move(keys)) {}
    // Gives the next recorded key whatever the prompt allows, so a replay holds together only
    // while the game asks its questions in the recorded order. After the last key it returns
    // nullopt.
    std::optional<Key> nextKey(std::string_view /*validKeys*/) override {
        if (keys_.empty()) {
            return std::nullopt;
        }
        Key key = keys_.front();
        keys_.pop_front();
        return key;
    }

  private:
    std::deque<Key> keys_;
};

TEST(QuorbSim, AHeadlessGameIsTheRealGameWithThePolicysKeys) {
    for (std::uint32_t seed = 10; seed < 25; ++seed) {
        GameSettings settings;
        settings.policy = AnswerPolicy::random;
        // Even seeds play in debug mode, so seeds 10 to 24 cover both modes.
        settings.debug = seed % 2 == 0;
        const GameResult headless = playHeadless(settings, seed);

        // The same game shown on a screen, its keys recorded...
        PolicyKeys policy(settings.policy, seed);
        // The objects build on one another: policy, recorder, console, then game. Since the policy
        // exists before the game it answers for, watch() joins the two afterwards, before play
        // starts.
        RecordingKeys recorded(policy);
        Console shown(recorded);
        Game game(shown);
        policy.watch(game);
        seedGenerator(game, seed);
        const CommandWords words = settings.debug ? CommandWords{"-D"} : CommandWords{};
        ASSERT_NO_THROW(runGame(game, words));
        EXPECT_EQ(game.devotee.score, headless.score) << seed;
        EXPECT_EQ(game.devotee.turn, headless.turns) << seed;
        EXPECT_EQ(game.deity.answered, headless.answered) << seed;
        EXPECT_EQ(game.deity.punished, headless.punished) << seed;

        // ...and replayed by a player pressing those keys: the policy's own draws never
        // touched the game's generator.
        ReplayKeys replay(recorded.keys);
        Console again(replay);
        Game replayed(again);
        seedGenerator(replayed, seed);
        ASSERT_NO_THROW(runGame(replayed, words));
        EXPECT_EQ(replayed.devotee.score, headless.score) << seed;
        // Equal generators show more than equal scores: an extra draw by the policy could leave
        // the score alone but would move the generator on.
        EXPECT_EQ(replayed.random, game.random) << seed;
        EXPECT_EQ(again.screen(), shown.screen()) << seed;
    }
}

TEST(PolicyKeys, EachPolicyAnswersAsItsNameSays) {
    // The keys as a prompt offers them: a content god offers help first.
    struct Case {
        AnswerPolicy policy;
        std::string_view offered;
        std::string_view answer;
    };
    // The patient rows show that the order of the offer decides: the first key is taken unless it
    // is s, so hisq gives h, ihsq gives i and sihq passes over s to i. The help rows take h
    // wherever it stands, or g when there is no h. An empty offer is answered with a space.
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
    // Each row gets a new policy and game, so no answer depends on the rows before it.
    for (const Case& c : cases) {
        PolicyKeys keys(c.policy, 1);
        ScriptedKeys unused;
        Console console(unused);
        Game game(console);
        game.devotee.maxHitPoints = 15;  // the game has begun
        keys.watch(game);
        EXPECT_EQ(keys.nextKey(c.offered), Key(c.answer))
            << policyName(c.policy) << " at " << c.offered;
    }
}

TEST(PolicyKeys, TheSetUpQuestionIsAlwaysYesAndRandomNeverQuits) {
    for (const AnswerPolicy policy : {AnswerPolicy::ignore, AnswerPolicy::random}) {
        // With no game watched yet, even ignore says y here, though it answers n to the same
        // prompt once a game has begun.
        PolicyKeys keys(policy, 7);
        EXPECT_EQ(keys.nextKey("ynq"), Key("y")) << "before the game, the question is the set-up";
    }
    PolicyKeys random(AnswerPolicy::random, 7);
    ScriptedKeys unused;
    Console console(unused);
    Game game(console);
    game.devotee.maxHitPoints = 15;
    random.watch(game);
    // Collects the distinct answers. With q ruled out, only s, i and h remain, so a size of 3
    // means that each was drawn at least once in the 300 rounds.
    std::string seen;
    for (int i = 0; i < 300; ++i) {
        const Key key = *random.nextKey("sihq");
        ASSERT_NE(key, "q");
        if (seen.find(key) == std::string::npos) {
            seen += key;
        }
        ASSERT_NE(*random.nextKey("ynq"), "q");
    }
    EXPECT_EQ(seen.size(), 3U) << seen;
}

}  // namespace
}  // namespace quorb
