/*
 * Plays runs of two policies, saves them as text, reads them back and merges them, and checks that
 * the result does not depend on how the seeds were split. shards() makes three texts once per
 * process for the tests to share: a whole run and its two halves. Faults are tested by changing
 * such a text and renewing its checksum, since loadTallies compares the sum before it reads the
 * lines. A ShardMerger takes each file through add, which returns a refusal or nothing, and then
 * gives the merged run through finish.
 */
#include "tally_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>

#include "json.h"
#include "report.h"
#include "runner.h"
#include "tally_format.h"

namespace quorb {
namespace {

// Two policies and the --by cells, from a seed that wraps past 2^32 - 1: every part of a file.
RunDescription description(std::uint32_t first, std::uint64_t games) {
    // The policy of the settings is the first of the list, which is also what the loader sets when
    // it reads the answers line.
    RunDescription run;
    run.policies = {AnswerPolicy::patient, AnswerPolicy::random};
    run.settings.policy = AnswerPolicy::patient;
    run.byProfession = true;
    run.byAlignment = true;
    run.seeds = {SeedRange{first, games}};
    return run;
}

// Plays only the first seed range, so the description must have one.
RunTallies play(const RunDescription& run, unsigned threads = 2) {
    RunRequest request;
    request.settings = run.settings;
    request.policies = run.policies;
    request.cells = run.byAny();
    request.games = run.seeds.front().games;
    request.firstSeed = run.seeds.front().first;
    request.threads = threads;
    std::atomic<std::uint64_t> done{0};
    return runGames(request, done);
}

SavedRun loaded(const std::string& text) {
    auto result = loadTallies(text);
    if (const auto* wrong = std::get_if<std::string>(&result)) {
        // The failure is recorded but the test goes on, with an empty run in place of the one that
        // was refused.
        ADD_FAILURE() << *wrong;
        return {};
    }
    return std::get<SavedRun>(std::move(result));
}

std::string loadFault(const std::string& text) {
    auto result = loadTallies(text);
    const auto* wrong = std::get_if<std::string>(&result);
    // A text that loads gives "(read)", so a damaged file that is wrongly accepted shows up as a
    // mismatch of messages.
    return wrong != nullptr ? *wrong : std::string("(read)");
}

// The checksum of a changed file made good again, so that the checks behind it are reached.
std::string resummed(const std::string& text) {
    // When the text has no "end " line, rfind gives npos and substr takes all of it. The case that
    // puts "extra" in place of the last line relies on this.
    const std::string body = text.substr(0, text.rfind("end "));
    return body + tally_format::endLine(body);
}

// Changes only the first place where the words occur, and fails the test when there is none, so
// that a case cannot pass on an unchanged file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One run over 600 seeds from 4294967000, saved whole and in two shards that meet across
// the wrap to 0.
struct Shards {
    // From 4294967000 up to 303: 296 seeds before the wrap and 304 after it.
    std::string whole;
    std::string a;  ///< 4294967000 .. 53
    std::string b;  ///< 54 .. 303
};

// A file that cannot be opened gives an empty string, which shards() takes as not saved. Binary
// mode keeps the bytes as they were written, which the checksum needs.
std::string fileText(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

#ifndef QUORB_TALLY_SHARDS
#define QUORB_TALLY_SHARDS ""
#endif

// Under ctest quorb-sim saved the shards once for every test here (sim.tally_shards, with
// the same options); a test run on its own plays them.
const Shards& shards() {
    // The static is filled on first use and kept, so a test program that plays the runs does so
    // once however many tests ask for them.
    static const Shards kShards = [] {
        const std::string folder = QUORB_TALLY_SHARDS;
        Shards saved{fileText(folder + "/whole.tally"), fileText(folder + "/a.tally"),
                     fileText(folder + "/b.tally")};
        // All three files are needed. If one is lacking, all are played anew, so that the texts
        // always come from the same source.
        if (!folder.empty() && !saved.whole.empty() && !saved.a.empty() && !saved.b.empty()) {
            return saved;
        }
        const RunDescription whole = description(4294967000U, 600);
        const RunDescription a = description(4294967000U, 350);
        const RunDescription b = description(54, 250);
        // The whole run uses three threads and the shards two, so equal files also show that the
        // number of threads leaves no trace.
        return Shards{saveTallies(whole, play(whole, 3)), saveTallies(a, play(a)),
                      saveTallies(b, play(b))};
    }();
    return kShards;
}

TEST(TallyFile, MergedShardsAreExactlyOneRunOverTheirSeeds) {
    ShardMerger merger;
    // In either order, and across the wrap from 2^32 - 1 to 0.
    ASSERT_EQ(merger.add("b.tally", loaded(shards().b)), std::nullopt);
    // Seed 53 ends this shard and 54 starts the other, so the two ranges of 350 and 250 games join
    // into one of 600.
    ASSERT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
    const SavedRun merged = merger.finish();
    EXPECT_EQ(merged.run.seeds, (std::vector{SeedRange{4294967000U, 600}}));
    EXPECT_EQ(saveTallies(merged.run, merged.tallies), shards().whole) << "the very same tallies";

    const SavedRun whole = loaded(shards().whole);
    EXPECT_EQ(formatReport(merged.run, merged.tallies), formatReport(whole.run, whole.tallies));
    EXPECT_EQ(formatJson(merged.run, merged.tallies), formatJson(whole.run, whole.tallies));
}

// Every game of a run, as the sink of runGames sees it.
class EveryGame : public ChunkSink {
  public:
    EveryGame(std::uint32_t firstSeed, std::size_t policies)
        : firstSeed_(firstSeed), games(policies) {}
    bool take(std::uint64_t firstGame, const std::vector<GameResult>& results) override {
        // The run has several threads, and the lock keeps two chunks from growing the same lists
        // at once.
        const std::scoped_lock guard(lock_);
        for (std::size_t i = 0; i < results.size(); ++i) {
            // The results of one game stand side by side, one for each policy in turn. With two
            // policies and firstGame 296, result 5 belongs to game 298 and policy 1, and its seed
            // is 4294967000 + 298 modulo 2^32, which is 2.
            const auto seed = static_cast<std::uint32_t>(firstSeed_ + firstGame + i / games.size());
            games[i % games.size()].push_back({results[i].tithe, seed});
        }
        return true;
    }

  private:
    std::mutex lock_;
    std::uint32_t firstSeed_;

  public:
    std::vector<std::vector<TitheSeed>> games;  ///< each policy's, in no order
};

TEST(TallyFile, EachPolicyKeepsTheHundredGamesOfHighestTitheLowerSeedsFirst) {
    const RunDescription run = description(4294967000U, 600);
    // The same 600 games are played again with a sink, so the expected list is built from every
    // result and not from a saved file.
    RunRequest request;
    request.policies = run.policies;
    request.games = 600;
    request.firstSeed = 4294967000U;
    request.threads = 3;
    EveryGame every(request.firstSeed, run.policies.size());
    std::atomic<std::uint64_t> done{0};
    runGames(request, done, &every);

    const SavedRun whole = loaded(shards().whole);
    ShardMerger merger;
    ASSERT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
    ASSERT_EQ(merger.add("b.tally", loaded(shards().b)), std::nullopt);
    const SavedRun merged = merger.finish();
    for (std::size_t p = 0; p < run.policies.size(); ++p) {
        std::vector<TitheSeed> best = every.games[p];
        // Sorted with the program's own order, in which the lower seed wins a tie. Without that
        // rule the hundredth place could depend on which shard was added first.
        std::sort(best.begin(), best.end(), BestGames::before);
        // There are 600 games for each policy, so this only cuts the list and never pads it with
        // empty entries.
        best.resize(kBestKept);
        EXPECT_EQ(whole.tallies.policies[p].best.games(), best) << "saved and read back";
        EXPECT_EQ(merged.tallies.policies[p].best.games(), best) << "merged from two shards";
        // The seed plays the very game counted.
        GameSettings settings = run.settings;
        // A headless game plays one policy, so each is set in turn before its first and last kept
        // games are played again.
        settings.policy = run.policies[p];
        EXPECT_EQ(playHeadless(settings, best.front().seed).tithe, best.front().tithe);
        EXPECT_EQ(playHeadless(settings, best.back().seed).tithe, best.back().tithe);
    }
}

// The file as the format before wrote it: its own first line and no best games.
std::string withoutBest(std::string text) {
    text = replaced(text, std::string(tally_format::kMagic), "quorb-sim tallies 1");
    // The match starts at the newline before "best ", and that newline stays when the lines go, so
    // the search can continue from the same place.
    for (std::size_t at = text.find("\nbest "); at != std::string::npos;
         at = text.find("\nbest ", at)) {
        // The count follows the six characters of "\nbest ". It has to be a number: stoul throws
        // on "unknown".
        const std::size_t count = std::stoul(text.substr(at + 6));
        std::size_t end = at + 1;
        // Steps over the count's line and then one line for each game, 101 lines for a count of
        // 100, and leaves end at the start of the next line.
        for (std::size_t line = 0; line <= count; ++line) {
            end = text.find('\n', end) + 1;
        }
        text.erase(at + 1, end - at - 1);
    }
    return resummed(text);
}

TEST(TallyFile, FilesOfTheFormatBeforeMergeThoughTheirBestGamesAreUnknown) {
    const std::string old = withoutBest(shards().a);
    // Both policies must have lost their best games, or the checks below would prove nothing about
    // the earlier format.
    ASSERT_EQ(old.find("\nbest "), std::string::npos);
    const SavedRun before = loaded(old);
    const SavedRun now = loaded(shards().a);
    EXPECT_FALSE(before.tallies.policies[0].best.known());
    EXPECT_TRUE(now.tallies.policies[0].best.known());
    // The figures of the report do not need the best games, so it is the same for both files.
    EXPECT_EQ(formatReport(before.run, before.tallies), formatReport(now.run, now.tallies));

    ShardMerger merger;
    ASSERT_EQ(merger.add("b.tally", loaded(shards().b)), std::nullopt);
    ASSERT_EQ(merger.add("old.tally", loaded(old)), std::nullopt);
    const SavedRun merged = merger.finish();
    // One shard with unknown best games makes the merged list unknown, since any of its games
    // might belong among the hundred.
    EXPECT_FALSE(merged.tallies.policies[1].best.known());
    const std::string saved = saveTallies(merged.run, merged.tallies);
    // The merged run is saved in the present format, which says "unknown" outright. Read and saved
    // once more, it must not turn into an empty list.
    EXPECT_NE(saved.find("\nbest unknown\n"), std::string::npos);
    const SavedRun again = loaded(saved);
    EXPECT_FALSE(again.tallies.policies[0].best.known());
    EXPECT_EQ(saveTallies(again.run, again.tallies), saved);
}

TEST(TallyFile, ShardsWithGapsKeepTheirRangesApart) {
    const RunDescription c = description(1000, 10);
    ShardMerger merger;
    ASSERT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
    ASSERT_EQ(merger.add("c.tally", loaded(saveTallies(c, play(c)))), std::nullopt);
    const SavedRun merged = merger.finish();
    // The ranges come out by first seed and not in the order they were added, and the one that
    // wraps stays a single range: 350 + 10 = 360 games.
    EXPECT_EQ(merged.run.seeds, (std::vector{SeedRange{1000, 10}, SeedRange{4294967000U, 350}}));
    const std::string report = formatReport(merged.run, merged.tallies);
    // The inner find gives the end of the first line and the outer one that of the second, so just
    // the two heading lines are compared.
    EXPECT_EQ(report.substr(0, report.find('\n', report.find('\n') + 1)),
              "quorb-sim: 360 games from 2 seed ranges, answers patient, random\n"
              "  seeds 1000-1009, 4294967000-53");
    // Saved again, the merged run reads back whole.
    const SavedRun again = loaded(saveTallies(merged.run, merged.tallies));
    EXPECT_EQ(formatReport(again.run, again.tallies), report);
}

TEST(TallyFile, ATruncatedOrDamagedFileIsRefusedWithWhatIsWrong) {
    const std::string& text = shards().a;
    const std::size_t lastLine = text.rfind("end ");
    // The first policy's best games: the count's line, then the games, each "tithe seed".
    const std::size_t bestAt = text.find("\nbest 100\n") + 1;
    // The fault at the count's line (0) or at that of a best game (from 1).
    const auto bestLine = [&](std::ptrdiff_t game) {
        // The newlines before the count's line, plus one, give its number in the file. Game 1 is
        // the line after it.
        return "is damaged: line " +
               std::to_string(1 + game +
                              std::count(text.begin(),
                                         text.begin() + static_cast<std::ptrdiff_t>(bestAt),
                                         '\n')) +
               ": ";
    };
    std::vector<std::string> bestLines;
    // Takes the first three games below the count's line, which the cases then swap, move or
    // repeat.
    for (std::size_t at = text.find('\n', bestAt) + 1; bestLines.size() < 3;
         at = text.find('\n', at) + 1) {
        bestLines.push_back(text.substr(at, text.find('\n', at) - at));
    }
    const std::string first = bestLines[0].substr(0, bestLines[0].find(' '));
    const std::string second = bestLines[1].substr(0, bestLines[1].find(' '));
    // The newlines on both sides make sure that a whole line is replaced and not the tail of a
    // longer number.
    const auto withBest = [&](const std::string& from, const std::string& to) {
        return resummed(replaced(text, "\n" + from + "\n", "\n" + to + "\n"));
    };
    // One case gives the second game the seed of the first. Its lower tithe keeps the rank order
    // right, so the repeated seed is what gets reported.
    ASSERT_LT(std::stol(second), std::stol(first)) << "the first best game has a tithe of its own";
    const std::pair<std::string, std::string> cases[] = {
        {"", "is empty"},
        {"game,seed\n", "is not a quorb-sim tally file"},
        {text.substr(0, text.size() / 2), "is truncated: it lacks its last line"},
        {text.substr(0, lastLine), "is truncated: it lacks its last line"},
        {text.substr(0, text.size() - 1), "is truncated: it lacks its last line"},
        {text.substr(0, 20), "is truncated: it lacks its last line"},
        {replaced(text, "\nversion ", "\nversion 9"),
         "is damaged: its checksum does not match its contents"},
        {resummed(replaced(text, "endings ", "endings 1")),
         "is damaged: line 10: the counts of patient disagree with its seeds"},
        {resummed(replaced(text, "\n0 ", "\n99999999 ")),
         "is damaged: line 13: not the next bucket of scores"},
        {resummed(replaced(text, "answers patient,random", "answers patient,patient")),
         "is damaged: line 6: expected the answers"},
        {resummed(replaced(text, "moments answered ", "moments answered x")),
         "is damaged: line " +
             std::to_string(1 + std::count(text.begin(),
                                           text.begin() + static_cast<std::ptrdiff_t>(
                                                              text.find("moments answered ")),
                                           '\n')) +
             ": a number is not one"},
        {withBest("best 100", "best 99"),
         bestLine(0) + "expected the number of best games of patient"},
        {withBest(bestLines[1] + "\n" + bestLines[2], bestLines[2] + "\n" + bestLines[1]),
         bestLine(3) + "not the next best game of patient"},
        {withBest(bestLines[0], first + " 1000"),
         bestLine(1) + "a best game of patient is not one of its seeds"},
        {withBest(bestLines[1], second + bestLines[0].substr(first.size())),
         bestLine(2) + "a seed comes twice in the best games of patient"},
        {withBest(bestLines[0],
                  std::to_string(std::stol(first) + 1) + bestLines[0].substr(first.size())),
         bestLine(1) + "the best game of patient is not its highest tithe"},
        {resummed(text.substr(0, lastLine) + "extra\n"),
         "is damaged: line " + std::to_string(std::count(text.begin(), text.end(), '\n')) +
             ": more follows the last policy"},
    };
    for (const auto& [damaged, message] : cases) {
        EXPECT_EQ(loadFault(damaged), message) << damaged.substr(0, 60);
    }
}

TEST(TallyFile, ShardsOfOtherOptionsVersionsOrSharedSeedsAreRefused) {
    // Puts the run in as b.tally beside the first shard and returns the refusal, or "(merged)"
    // when there was none.
    const auto refusal = [&](const SavedRun& other) {
        ShardMerger merger;
        EXPECT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
        return merger.add("b.tally", other).value_or("(merged)");
    };
    // Five games from 54 lie just past the first shard, so the seeds are no ground for a refusal
    // here and the differing option must be. The same policies in another order already count as
    // other answers.
    RunDescription helpFirst = description(54, 5);
    helpFirst.policies = {AnswerPolicy::random, AnswerPolicy::patient};
    RunDescription knights = description(54, 5);
    knights.settings.role = 'k';
    RunDescription debug = description(54, 5);
    debug.settings.debug = true;
    RunDescription noTables = description(54, 5);
    noTables.byAlignment = false;
    // The last two runs each share exactly one seed with a.tally: 53 is its last, and 4294966000 +
    // 1000 = 4294967000 is its first.
    const std::pair<RunDescription, std::string> cases[] = {
        {helpFirst,
         "cannot merge b.tally with a.tally: it was run with answers random,patient, not "
         "patient,random"},
        {knights,
         "cannot merge b.tally with a.tally: it was run with profession k, not picked per game"},
        {debug, "cannot merge b.tally with a.tally: it was run with debug on, not off"},
        {noTables,
         "cannot merge b.tally with a.tally: it was run with --by profession, not "
         "profession,alignment"},
        {description(53, 2),
         "cannot merge b.tally with a.tally: their seeds overlap (53-54 and 4294967000-53)"},
        {description(4294966000U, 1001),
         "cannot merge b.tally with a.tally: their seeds overlap (4294966000-4294967000 and "
         "4294967000-53)"},
    };
    for (const auto& [run, message] : cases) {
        EXPECT_EQ(refusal(loaded(saveTallies(run, play(run)))), message);
    }
    // This shard would merge as it stands, so the changed version is the only possible reason for
    // the refusal.
    SavedRun later = loaded(shards().b);
    later.version = "9.9.9";
    EXPECT_EQ(refusal(later),
              "cannot merge b.tally with a.tally: they were saved by quorb-sim "
              "9.9.9 and " +
                  std::string(versionNumber()));
}

TEST(SeedRanges, OverlapAndJoinModuloTwoToThe32) {
    // The first range covers 10 to 14: sharing seed 14 is an overlap, while a range from 15 only
    // touches it.
    EXPECT_TRUE(seedsOverlap({10, 5}, {14, 1}));
    EXPECT_FALSE(seedsOverlap({10, 5}, {15, 1}));
    EXPECT_FALSE(seedsOverlap({15, 1}, {10, 5}));
    EXPECT_TRUE(seedsOverlap({4294967295U, 2}, {0, 1})) << "the range wraps to 0";
    EXPECT_TRUE(seedsOverlap({7, std::uint64_t{1} << 32}, {3, 1})) << "every seed";
    // 10 to 19 and 20 to 24 touch and become one range of 15. The gap before 40 keeps that seed
    // apart.
    EXPECT_EQ(joinSeedRanges({{20, 5}, {10, 10}, {40, 1}}),
              (std::vector{SeedRange{10, 15}, SeedRange{40, 1}}));
    // Six seeds from 4294967290 end at 2^32 - 1, so the range from 0 follows on and the joined one
    // starts before the wrap.
    EXPECT_EQ(joinSeedRanges({{0, 5}, {4294967290U, 6}}),
              (std::vector{SeedRange{4294967290U, 11}}));
}

}  // namespace
}  // namespace quorb
