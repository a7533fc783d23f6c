/*
 * Plays short simulated runs, saves their tallies as text, and checks that the text reads back,
 * merges and is refused as expected. Most tests start from the shared shards(): a whole run and
 * the two parts it splits into, so that merging the parts must give the whole byte for byte. Files
 * of earlier formats and damaged files are made by editing saved text; resummed() then renews the
 * checksum, because a stale one is reported before the faults inside. A merge takes loaded files
 * through ShardMerger::add, which answers with a refusal or nothing, and then finish().
 */
#include "sim/tally/tally_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "sim/run/headless.h"
#include "sim/run/runner.h"
#include "sim/tally/tally_format.h"
#include "sim/views/json.h"
#include "sim/views/report.h"
#include "storage/version.h"
#include "support/tally_files.h"

namespace quorb {
namespace {

// Two policies and every kind of --by cell, from a seed that wraps past 2^32 - 1: every part
// of a file.
RunDescription description(std::uint32_t first, std::uint64_t games) {
    // The order of policies matters: it is the order of the policy sections in the file and of the
    // indexes into tallies.policies, so patient is 0 and random is 1 in the tests below.
    RunDescription run;
    run.policies = {AnswerPolicy::patient, AnswerPolicy::random};
    run.settings.policy = AnswerPolicy::patient;
    run.shape.by.profession = true;
    run.shape.by.alignment = true;
    run.shape.by.devotee = true;
    run.seeds = {SeedRange{first, games}};
    return run;
}

// Plays the first seed range only, which is enough for the one-range descriptions made here; seeds
// must not be empty, as front() is read without a check. The number of threads must not show in
// the tallies: the whole run is played on 3 and its shards on 2, and they are still compared as
// text.
RunTallies play(const RunDescription& run, unsigned threads = 2) {
    RunRequest request;
    request.settings = run.settings;
    request.policies = run.policies;
    request.shape = run.shape;
    request.games = run.seeds.front().games;
    request.firstSeed = run.seeds.front().first;
    request.threads = threads;
    std::atomic<std::uint64_t> done{0};
    return runGames(request, done);
}

using testing::loaded;
using testing::loadFault;

// The checksum of a changed file made good again, so that the checks behind it are reached.
std::string resummed(const std::string& text) {
    // Cuts at the last "end ", as the checksum line closes the file. When there is none, rfind
    // gives npos and substr keeps the whole text, so a file already cut before its end line simply
    // gets a new one.
    const std::string body = text.substr(0, text.rfind("end "));
    return body + tally_format::endLine(body);
}

// Changes the first match only, so from has to be specific enough to hit the intended line. A text
// without it fails the test but comes back unchanged; EXPECT is used since ASSERT cannot return
// from a function that gives a string.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The checksum is left stale here: callers wrap the result in resummed() unless a checksum
    // mismatch is the very fault they want.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One run over 600 seeds from 4294967000, saved whole and in two shards that meet across
// the wrap to 0.
struct Shards {
    // The seeds 4294967000 to 4294967295 are 296 games and 0 to 303 are 304 more, 600 together.
    std::string whole;
    std::string a;  ///< 4294967000 .. 53
    std::string b;  ///< 54 .. 303
};

// Gives an empty string for a file that cannot be opened, which shards() takes as a sign to play
// the games itself. Binary mode keeps line ends as they are on disk, since the tests compare text
// byte for byte.
std::string fileText(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

#ifndef QUORB_TALLY_SHARDS
// The build may define this as the folder of the saved shards; without it the folder is empty and
// shards() plays the runs.
#define QUORB_TALLY_SHARDS ""
#endif

// Under ctest quorb-sim saved the shards once for every test here (sim.tally_shards, with
// the same options); a test run on its own plays them.
const Shards& shards() {
    // A static local, so the files are read or the 1200 games played once per process, at the
    // first call, and the references handed out stay valid for every later test.
    static const Shards kShards = [] {
        const std::string folder = QUORB_TALLY_SHARDS;
        Shards saved{fileText(folder + "/whole.tally"), fileText(folder + "/a.tally"),
                     fileText(folder + "/b.tally")};
        // All three files are needed: a single missing or empty one means playing all of them, so
        // that the whole and its parts come from the same source. The check for an empty folder
        // keeps files that happen to lie in the root directory from being used.
        if (!folder.empty() && !saved.whole.empty() && !saved.a.empty() && !saved.b.empty()) {
            return saved;
        }
        // 350 games from 4294967000 use up the 296 seeds before the wrap and then 0 to 53, so b
        // has to start at 54 with the remaining 250. Changing one of these numbers means changing
        // the others, and the seeds written out in the messages expected below.
        const RunDescription whole = description(4294967000U, 600);
        const RunDescription a = description(4294967000U, 350);
        const RunDescription b = description(54, 250);
        return Shards{saveTallies(whole, play(whole, 3)), saveTallies(a, play(a)),
                      saveTallies(b, play(b))};
    }();
    return kShards;
}

TEST(TallyFile, MergedShardsAreExactlyOneRunOverTheirSeeds) {
    ShardMerger merger;
    // In either order, and across the wrap from 2^32 - 1 to 0.
    ASSERT_EQ(merger.add("b.tally", loaded(shards().b)), std::nullopt);
    // The file with the later seeds went in first, so finish() has to put the ranges in order and
    // join them rather than keep the order of the calls.
    ASSERT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
    const SavedRun merged = merger.finish();
    // One range and not two: 4294967000 with 350 games ends right before 54, counted modulo 2^32,
    // so both become a single range of 600.
    EXPECT_EQ(merged.run.seeds, (std::vector{SeedRange{4294967000U, 600}}));
    EXPECT_EQ(saveTallies(merged.run, merged.tallies), shards().whole) << "the very same tallies";

    const SavedRun whole = loaded(shards().whole);
    // The reports are compared as well as the saved text, since they are built from the tallies in
    // memory, where a merged run could differ from a loaded one.
    EXPECT_EQ(formatReport(merged.run, merged.tallies), formatReport(whole.run, whole.tallies));
    EXPECT_EQ(formatJson(merged.run, merged.tallies), formatJson(whole.run, whole.tallies));
}

// Every game of a run, as the sink of runGames sees it.
class EveryGame : public ChunkSink {
  public:
    // Makes one list per policy up front; take() finds the policy from the number of lists, so
    // that number must be the number of policies in the request.
    EveryGame(std::uint32_t firstSeed, std::size_t policies)
        : firstSeed_(firstSeed), games(policies) {}
    // Results come seed by seed, with one game per policy for each seed. With two policies, the
    // result at i = 5 belongs to the seed 5 / 2 = 2 places after the chunk's first and to policy 5
    // % 2 = 1.
    bool take(std::uint64_t firstGame, const std::vector<GameResult>& results) override {
        // The run has several threads, and chunks delivered at the same time would otherwise
        // append to the same vectors at once.
        const std::scoped_lock guard(lock_);
        for (std::size_t i = 0; i < results.size(); ++i) {
            // The sum is made in 64 bits and cut to 32, which is the wrap wanted: game 296 of a
            // run from 4294967000 reaches 4294967296 and becomes seed 0.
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

// Finds the best games the slow way, by sorting every game of the run, and compares them with what
// the tallies kept. Merging can be exact because a game among the best hundred of the whole run is
// also among the best hundred of its own shard, so no shard has dropped it.
TEST(TallyFile, EachPolicyKeepsTheHundredGamesOfHighestTitheLowerSeedsFirst) {
    const RunDescription run = description(4294967000U, 600);
    RunRequest request;
    request.policies = run.policies;
    request.games = 600;
    request.firstSeed = 4294967000U;
    request.threads = 3;
    // Played apart from shards(), because a tally file holds only the kept games and not the tithe
    // of each one.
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
        // The sink's lists follow the order in which chunks arrived. BestGames::before has to
        // settle equal tithes by the seed, or the cut after kBestKept could fall differently from
        // run to run. The 600 games are more than are kept, so resize only shortens.
        std::sort(best.begin(), best.end(), BestGames::before);
        best.resize(kBestKept);
        EXPECT_EQ(whole.tallies.policies[p].best.games(), best) << "saved and read back";
        EXPECT_EQ(merged.tallies.policies[p].best.games(), best) << "merged from two shards";
        // The seed plays the very game counted.
        GameSettings settings = run.settings;
        // The run's settings name one policy, so the policy under test has to be put in before a
        // game is played again; otherwise the second policy's seeds would be played with the first
        // one's answers.
        settings.policy = run.policies[p];
        EXPECT_EQ(playHeadless(settings, best.front().seed).tithe, best.front().tithe);
        EXPECT_EQ(playHeadless(settings, best.back().seed).tithe, best.back().tithe);
    }
}

// The file as a run without --by devotee would have saved it: no devotee cells, which come
// last in each policy, before the pairs.
std::string withoutDevotee(std::string text) {
    // The --by line has to change together with the cells, as it tells the reader which tables to
    // expect.
    text = replaced(text, "\nby profession,alignment,devotee\n", "\nby profession,alignment\n");
    for (std::size_t at = text.find("\ndevotees "); at != std::string::npos;
         at = text.find("\ndevotees ", at)) {
        // Up to the next policy, or after the last one to the pairs (or the end line).
        std::size_t next = text.find("\npolicy ", at);
        // Only the last policy has no policy line after it. Its cells end at the paired line or,
        // when that has been cut already, at the end line.
        if (next == std::string::npos) {
            next = text.find("\npaired ", at);
        }
        // Erases from the newline before the cells up to, but not including, the newline before
        // the next section, so exactly one newline is left between them. The search can then go on
        // from the same place.
        text.erase(at, (next == std::string::npos ? text.rfind("\nend ") : next) - at);
    }
    return resummed(text);
}

// The file as the format before wrote it: its own first line, no best games and no devotee
// cells, which it did not have.
std::string withoutBest(std::string text) {
    // The devotee cells go first, while the paired line that marks the end of the last policy's
    // cells is still there.
    text = replaced(withoutDevotee(text), std::string(tally_format::kMagic), "quorb-sim tallies 1");
    for (std::size_t at = text.find("\nbest "); at != std::string::npos;
         at = text.find("\nbest ", at)) {
        // The number starts 6 characters on, after the newline and "best ". It says how many lines
        // of games follow.
        const std::size_t count = std::stoul(text.substr(at + 6));
        std::size_t end = at + 1;
        // Runs count + 1 times, for the count's own line and then its games: "best 100" takes 101
        // lines with it. The newline in front of the section stays, as the erase starts one
        // character after it.
        for (std::size_t line = 0; line <= count; ++line) {
            end = text.find('\n', end) + 1;
        }
        text.erase(at + 1, end - at - 1);
    }
    // Nor did it keep the pairs, which follow the policies.
    for (const std::string pairs : {"\npairs off\n", "\npairs on\n"}) {
        if (const std::size_t at = text.find(pairs); at != std::string::npos) {
            text.erase(at + 1, pairs.size() - 1);
        }
    }
    if (const std::size_t at = text.find("\npaired "); at != std::string::npos) {
        // Removes everything from the paired line through the newline before the end line. The
        // newline in front of the paired line stays and now comes right before "end ".
        text.erase(at + 1, text.rfind("\nend ") - at);
    }
    return resummed(text);
}

// The report of a file that kept no pairs: that of today's file of the same run, its pairs
// said to be unknown.
void expectReportWithoutPairs(const SavedRun& before, const SavedRun& now) {
    const std::string report = formatReport(now.run, now.tallies);
    // Builds the expected report from three pieces: today's up to the pairs, one sentence in their
    // place, and today's again from the first --by table. The run therefore needs at least one
    // such table; without it the last find gives npos and substr throws.
    const std::size_t paired = report.find("\nPaired by seed");
    ASSERT_NE(paired, std::string::npos) << report;
    EXPECT_EQ(formatReport(before.run, before.tallies),
              report.substr(0, paired) +
                  "\nPaired by seed: not kept whole by tally files of formats 1 and 2\n" +
                  report.substr(report.find("\nBy ", paired)));
}

TEST(TallyFile, FilesOfTheFormatBeforeMergeThoughTheirBestGamesAreUnknown) {
    // The two checks that follow guard the helper itself: if the sections were still there, the
    // test would not be about an old file at all.
    const std::string old = withoutBest(shards().a);
    ASSERT_EQ(old.find("\nbest "), std::string::npos);
    ASSERT_EQ(old.find("\ndevotee"), std::string::npos);
    const SavedRun before = loaded(old);
    // The file compared with also goes without devotee cells, so that the reports differ in
    // nothing but the pairs.
    const SavedRun now = loaded(withoutDevotee(shards().a));
    EXPECT_FALSE(before.tallies.policies[0].best.known());
    EXPECT_TRUE(now.tallies.policies[0].best.known());
    // Its report lacks the pairs, which it did not keep, and says so.
    expectReportWithoutPairs(before, now);
    EXPECT_FALSE(before.tallies.pairsKnown);
    // That format had no devotee cells: one that says it has is no file of it.
    EXPECT_EQ(loadFault(resummed(replaced(old, "\nby profession,alignment\n",
                                          "\nby profession,alignment,devotee\n"))),
              "is damaged: line 7: expected the --by tables");

    ShardMerger merger;
    // The other shard must lose its devotee cells too, as files with different --by tables do not
    // merge.
    ASSERT_EQ(merger.add("b.tally", loaded(withoutDevotee(shards().b))), std::nullopt);
    ASSERT_EQ(merger.add("old.tally", loaded(old)), std::nullopt);
    const SavedRun merged = merger.finish();
    // One shard without best games is enough to make them unknown for the merged run: a better
    // game could lie among those the old file did not name. The same goes for the pairs.
    EXPECT_FALSE(merged.tallies.policies[1].best.known());
    EXPECT_FALSE(merged.tallies.pairsKnown);
    EXPECT_TRUE(merged.tallies.pairs.empty());
    const std::string saved = saveTallies(merged.run, merged.tallies);
    EXPECT_NE(saved.find("\nbest unknown\n"), std::string::npos);
    EXPECT_NE(saved.find("\npaired unknown\n"), std::string::npos);
    // Unknown has to survive saving and loading, and must not turn into an empty list that would
    // read as known.
    const SavedRun again = loaded(saved);
    EXPECT_FALSE(again.tallies.policies[0].best.known());
    EXPECT_FALSE(again.tallies.pairsKnown);
    EXPECT_EQ(saveTallies(again.run, again.tallies), saved);
}

// The file as the format 2 wrote it: its own first line, and the pairs' differences without
// their sums of cubes, the last word of their lines.
std::string withoutCubes(std::string text) {
    text = replaced(text, std::string(tally_format::kMagic), "quorb-sim tallies 2");
    for (const std::string figure :
         {"\nmoments score_difference ", "\nmoments tithe_difference "}) {
        // The search starts at the paired section because the policies have a tithe_difference
        // line of their own, which must stay whole. The line is still there after the edit, so the
        // next search starts one character further on.
        for (std::size_t at = text.find(figure, text.find("\npaired ")); at != std::string::npos;
             at = text.find(figure, at + 1)) {
            const std::size_t end = text.find('\n', at + 1);
            // The last space before the line's end is where the cubes begin. Erasing from there
            // turns a line of six words into one of five.
            const std::size_t last = text.rfind(' ', end);
            text.erase(last, end - last);
        }
    }
    return resummed(text);
}

TEST(TallyFile, FilesOfFormatTwoAreReadWithTheirPairsUnknown) {
    const std::string old = withoutCubes(shards().a);
    ASSERT_NE(old, shards().a);
    // The first line is changed without a new checksum, which shows that the checksum covers that
    // line too: a file cannot pass for another format by its first line alone.
    ASSERT_EQ(loadFault(replaced(old, "quorb-sim tallies 2", std::string(tally_format::kMagic))),
              "is damaged: its checksum does not match its contents");
    const SavedRun before = loaded(old);
    const SavedRun now = loaded(shards().a);
    EXPECT_FALSE(before.tallies.pairsKnown);
    EXPECT_TRUE(before.tallies.policies[0].best.known()) << "it kept the best games";
    expectReportWithoutPairs(before, now);
    // Merged with a file of today, the pairs are unknown, and saved so.
    ShardMerger merger;
    ASSERT_EQ(merger.add("old.tally", loaded(old)), std::nullopt);
    ASSERT_EQ(merger.add("b.tally", loaded(shards().b)), std::nullopt);
    const SavedRun merged = merger.finish();
    EXPECT_FALSE(merged.tallies.pairsKnown);
    EXPECT_NE(saveTallies(merged.run, merged.tallies).find("\npaired unknown\n"),
              std::string::npos);
}

TEST(TallyFile, ShardsWithGapsKeepTheirRangesApart) {
    // The seeds 1000 to 1009 touch neither end of shard a, so the merged run has to hold two
    // ranges.
    const RunDescription c = description(1000, 10);
    ShardMerger merger;
    ASSERT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
    ASSERT_EQ(merger.add("c.tally", loaded(saveTallies(c, play(c)))), std::nullopt);
    const SavedRun merged = merger.finish();
    // The ranges come sorted by their first seed, not in the order added, and the one that wraps
    // counts by its start, 4294967000.
    EXPECT_EQ(merged.run.seeds, (std::vector{SeedRange{1000, 10}, SeedRange{4294967000U, 350}}));
    const std::string report = formatReport(merged.run, merged.tallies);
    // The inner find gives the first newline and the outer one the second, so this is the report's
    // first two lines. The 360 games are 350 from a and 10 from c.
    EXPECT_EQ(report.substr(0, report.find('\n', report.find('\n') + 1)),
              "quorb-sim: 360 games from 2 seed ranges, answers patient, random\n"
              "  seeds 1000-1009, 4294967000-4294967295 and 0-53");
    // Saved again, the merged run reads back whole.
    const SavedRun again = loaded(saveTallies(merged.run, merged.tallies));
    EXPECT_EQ(formatReport(again.run, again.tallies), report);
}

// Each case pairs a text with the message its loading must give. Cuts and the plain edit keep
// their old checksum; the others are resummed so that the check on that line is reached and names
// its line.
TEST(TallyFile, ATruncatedOrDamagedFileIsRefusedWithWhatIsWrong) {
    const std::string& text = shards().a;
    const std::size_t lastLine = text.rfind("end ");
    // The first policy's best games: the count's line, then the games, each "tithe seed".
    const std::size_t bestAt = text.find("\nbest 100\n") + 1;
    // The fault at the count's line (0) or at that of a best game (from 1).
    const auto bestLine = [&](std::ptrdiff_t game) {
        return "is damaged: line " +
               std::to_string(1 + game +
                              std::count(text.begin(),
                                         text.begin() + static_cast<std::ptrdiff_t>(bestAt),
                                         '\n')) +
               ": ";
    };
    std::vector<std::string> bestLines;
    for (std::size_t at = text.find('\n', bestAt) + 1; bestLines.size() < 3;
         at = text.find('\n', at) + 1) {
        bestLines.push_back(text.substr(at, text.find('\n', at) - at));
    }
    const std::string first = bestLines[0].substr(0, bestLines[0].find(' '));
    const std::string second = bestLines[1].substr(0, bestLines[1].find(' '));
    // Matches whole lines, with the newlines on both sides, so that a short line such as "7 12"
    // cannot match inside "17 123".
    const auto withBest = [&](const std::string& from, const std::string& to) {
        return resummed(replaced(text, "\n" + from + "\n", "\n" + to + "\n"));
    };
    // The cases below need this. Giving the second game the first one's seed must leave the order
    // of tithes right, so that the repeated seed is the only fault.
    ASSERT_LT(std::stol(second), std::stol(first)) << "the first best game has a tithe of its own";
    // A file that lacks only its final newline counts as truncated. When the second and third best
    // games trade places, the fault shows at the third line, since the second still follows the
    // first correctly. Seed 1000 lies outside 4294967000 to 53. Raising the first tithe by one
    // keeps the order but disagrees with the highest tithe tallied. The extra line stands where
    // the end line was, so its number is the count of newlines in the original text.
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
         "is damaged: line 11: the counts of patient disagree with its seeds"},
        {resummed(replaced(text, "\n0 ", "\n99999999 ")),
         "is damaged: line 14: not the next bucket of scores"},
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

// The number of the first line that starts with prefix, as messages count them.
int lineOf(const std::string& text, const std::string& prefix) {
    // Looks for a newline before the prefix, so a match in the middle of a line does not count,
    // and neither does the file's very first line. A prefix that is not found gives 1, as npos + 1
    // is 0.
    const std::size_t at = text.find("\n" + prefix) + 1;
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The first line that starts with prefix, its word at (from 0) made to, with the checksum
// made good again: a file edited by hand.
std::string withWord(const std::string& text, const std::string& prefix, std::size_t at,
                     const std::string& to) {
    const std::size_t start = text.find("\n" + prefix) + 1;
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    std::size_t from = 0;
    // Words are parted by single spaces. In "histogram turns 350 900 4000", word 3 is the 900. An
    // index past the last word would wrap round to the line's start, so callers must stay within
    // the line.
    for (std::size_t i = 0; i < at; ++i) {
        from = line.find(' ', from) + 1;
    }
    // For the last word find gives npos, and the length that comes of it is cut to the rest of the
    // line.
    line.replace(from, line.find(' ', from) - from, to);
    return resummed(text.substr(0, start) + line + text.substr(end));
}

TEST(TallyFile, FiguresThatNoRunCanMakeAreRefusedThoughTheChecksumMatches) {
    const std::string& text = shards().a;  // 350 games, two policies, the --by cells
    // Looks up the line in the unedited text, which works because no edit here adds or removes a
    // line.
    const auto at = [&](const std::string& prefix, const std::string& what) {
        return "is damaged: line " + std::to_string(lineOf(text, prefix)) + ": " + what;
    };
    // The first policy's 100th best game given the lowest tithe, which games of it have.
    const std::size_t bestAt = text.find("\nbest 100\n") + 1;
    std::size_t hundredth = bestAt;
    // The first step goes from the count's line to the first game, so 100 steps end at the start
    // of the hundredth.
    for (int i = 0; i < 100; ++i) {
        hundredth = text.find('\n', hundredth) + 1;
    }
    const std::size_t seedAt = text.find(' ', hundredth);
    // A tithe of 0 in last place keeps the games in order, so only a comparison with the histogram
    // of tithes can find it out.
    const std::string lowestTithe = resummed(text.substr(0, hundredth) + "0" + text.substr(seedAt));
    ASSERT_NE(text.find("\nhistogram tithes 350 "), std::string::npos);
    ASSERT_NE(text.substr(text.find("\nhistogram tithes ")).find("\n0 "), std::string::npos)
        << "some game has a tithe of 0";
    // 38 nines are just under 10^38 and fit in a signed 128-bit number, whose top is about 1.7 *
    // 10^38, but two of them added together do not.
    const std::string wide38(38, '9');
    // Each edit breaks one rule and keeps those checked before it. A sum of 700 over 350 games
    // needs squares of at least 700 * 700 / 350 = 1400, so 700 is too few. A whole number and its
    // square are both odd or both even, so sums of 7 and 50 cannot belong together. The
    // tithe_difference of 2 and 4 passes that rule and fails only because the first policy is
    // compared with itself. In a policy the turns are a histogram, so the first "moments turns"
    // line belongs to a cell.
    const std::pair<std::string, std::string> cases[] = {
        // "Turns -1.00" in the report.
        {withWord(text, "histogram turns ", 3, "-350"),
         at("histogram turns ", "the sum of turns is beyond what its games can make")},
        {withWord(text, "histogram deepest ", 3, "1000000"),
         at("histogram deepest ", "the sum of deepest is beyond what its games can make")},
        {withWord(text, "histogram scores ", 4, "0"),
         at("histogram scores ", "the sum of squares of scores is beyond what its games can make")},
        {withWord(withWord(text, "moments answered ", 3, "700"), "moments answered ", 4, "700"),
         at("moments answered ",
            "the sum of squares of answered is below its sum squared over its games")},
        {withWord(withWord(text, "moments ignored ", 3, "7"), "moments ignored ", 4, "50"),
         at("moments ignored ", "the sum and sum of squares of ignored differ by an odd number")},
        {withWord(text, "moments punished ", 3, "-1"),
         at("moments punished ", "the sum of punished is beyond what its games can make")},
        // Sums near the top of 128 bits, which merged would overflow.
        {withWord(withWord(text, "moments sacrifice_worth ", 3, wide38), "moments sacrifice_worth ",
                  4, wide38),
         at("moments sacrifice_worth ",
            "the sum of sacrifice_worth is beyond what its games can make")},
        {withWord(withWord(text, "moments tithe_difference ", 3, "2"), "moments tithe_difference ",
                  4, "4"),
         at("moments tithe_difference ",
            "the tithe_difference of the first policy, against itself, is not 0")},
        {withWord(text, "endings ", 1, "18446744073709551615"),
         at("endings ", "the games of endings are more than there are seeds")},
        {withWord(text, "range ", 2, "4294967297"),
         at("range ", "a seed range has more games than there are seeds")},
        {lowestTithe, at("best 100", "the best games of patient disagree with its tithes")},
        // In a cell, too.
        {withWord(text, "moments turns ", 3, "-1"),
         at("moments turns ", "the sum of turns is beyond what its games can make")},
        // The cells by the chosen one's profession and gender.
        {withWord(text, "devotees ", 1, std::to_string(kRoles * kGenders + 1)),
         at("devotees ", "expected the number of devotee cells")},
        {withWord(text, "devotee a f", 2, "x"),
         at("devotee a f", "expected a devotee cell: a profession and a gender letter")},
        {withWord(text, "devotee a m", 2, "f"), at("devotee a m", "a devotee cell comes twice")},
        {withWord(text, "devotee b f", 0, "cell"),
         at("devotee b f", "expected a devotee cell: a profession and a gender letter")},
    };
    for (const auto& [edited, message] : cases) {
        // An edit that happens to write the value already there would test nothing.
        ASSERT_NE(edited, text);
        EXPECT_EQ(loadFault(edited), message) << edited.substr(0, 80);
    }

    // Devotee cells that hold more games than the policy, each of them sound.
    SavedRun doubled = loaded(text);
    std::vector<CellTally>& cells = doubled.tallies.policies[0].devoteeCells;
    // A copy, not a reference: merging a cell into itself would read the figures while they are
    // being changed.
    const CellTally first = cells[PolicyTally::devoteeCellOf(1, 1)];
    ASSERT_GT(first.games(), 0U);
    // Doubles every figure of the cell together, so its own sums still agree and only the total
    // over the cells is too high. That shows once the last cell is read, hence the line before
    // "policy random".
    cells[PolicyTally::devoteeCellOf(1, 1)].merge(first);
    const std::string more = saveTallies(doubled.run, doubled.tallies);
    EXPECT_EQ(loadFault(more), "is damaged: line " +
                                   std::to_string(lineOf(more, "policy random") - 1) +
                                   ": the devotee cells hold more games than the policy");
}

// The checksum is made over text with plain newlines, so the reader has to bring other line ends
// to that form first. Saving again must give the original text, without the carriage returns or
// blank lines.
TEST(TallyFile, LineEndsOfOtherSystemsAndABlankLineAfterTheLastAreTheSameFile) {
    const std::string& text = shards().b;
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    for (const std::string& form : {crlf, text + "\n", crlf + "\r\n", text + "\n\n"}) {
        const SavedRun read = loaded(form);
        EXPECT_EQ(saveTallies(read.run, read.tallies), text);
    }
    // A lone line end is not an empty file: it has a first line, and that line is the wrong one.
    EXPECT_EQ(loadFault("\r\n"), "is not a quorb-sim tally file");
    // A carriage return elsewhere is damage.
    EXPECT_EQ(loadFault(replaced(text, "\nversion ", "\nversion\r ")),
              "is damaged: its checksum does not match its contents");
}

TEST(TallyFile, SumsThatWouldPass128BitsTogetherAreRefusedAndTheMergeKeptAsItWas) {
    // No file that reads holds such sums; tallies made in memory can.
    SavedRun a = loaded(shards().a);
    SavedRun b = loaded(shards().b);
    // Two of these make 2^127 + 2, past the largest signed 128-bit number, 2^127 - 1, while each
    // alone fits.
    const WideInt nearTop = (WideInt{1} << 126) + 1;
    for (SavedRun* saved : {&a, &b}) {
        Moments& answered = saved->tallies.policies[1].answered;
        // Keeps the count, so that the shard still agrees with its seeds and only the sums stand
        // in the way.
        answered = Moments::restored(answered.count(), nearTop, nearTop);
    }
    ShardMerger merger;
    ASSERT_EQ(merger.add("a.tally", a), std::nullopt);
    // The check has to come before anything is added: a refused file must leave no part of itself
    // in the merger, which can still be finished with what it had.
    EXPECT_EQ(merger.add("b.tally", b),
              "cannot merge b.tally with a.tally: their sums together would pass 128 bits");
    const SavedRun merged = merger.finish();
    EXPECT_EQ(merged.run.seeds, a.run.seeds);
    EXPECT_EQ(merged.tallies.policies[1].answered.sum(), nearTop);

    // Checks both edges. 2^126 + 1 and 2^126 - 2 make 2^127 - 1, the largest that fits, and one
    // more does not; two negative sums make -2^127 - 2, below the lowest. In the last line the
    // sums are 0 but the count, 2^64 - 1 plus 1, would pass 64 bits.
    EXPECT_TRUE(Moments::restored(1, nearTop, 0).fitsWith(Moments::restored(1, nearTop - 3, 0)))
        << "2^127 - 1 fits";
    EXPECT_FALSE(Moments::restored(1, nearTop, 0).fitsWith(Moments::restored(1, nearTop - 2, 0)));
    EXPECT_FALSE(Moments::restored(1, -nearTop, 0).fitsWith(Moments::restored(1, -nearTop, 0)));
    EXPECT_FALSE(Moments::restored(~std::uint64_t{0}, 0, 0).fitsWith(Moments::restored(1, 0, 0)));
}

TEST(TallyFile, ShardsOfOtherOptionsVersionsOrSharedSeedsAreRefused) {
    // Takes a new merger each time, so that no case depends on the one before. The "(merged)"
    // makes a file that was wrongly accepted show up as a plain difference in the message.
    const auto refusal = [&](const SavedRun& other) {
        ShardMerger merger;
        EXPECT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
        return merger.add("b.tally", other).value_or("(merged)");
    };
    // The seeds from 54 on follow directly on those of a.tally, so none are shared and the option
    // changed is the only ground for refusal. The same policies in another order count as another
    // option, because tallies are matched by their place.
    RunDescription helpFirst = description(54, 5);
    helpFirst.policies = {AnswerPolicy::random, AnswerPolicy::patient};
    RunDescription knights = description(54, 5);
    knights.settings.role = 'k';
    RunDescription debug = description(54, 5);
    debug.settings.debug = true;
    RunDescription noTables = description(54, 5);
    noTables.shape.by.alignment = false;
    RunDescription noDevotee = description(54, 5);
    noDevotee.shape.by.devotee = false;
    RunDescription everyPair = description(54, 5);
    everyPair.shape.allPairs = true;
    // The last two cases have the right options and share a single seed with a.tally, one at each
    // end: 53 is the last seed of a and 4294967000 its first.
    const std::pair<RunDescription, std::string> cases[] = {
        {helpFirst,
         "cannot merge b.tally with a.tally: it was run with answers random,patient, not "
         "patient,random"},
        {knights,
         "cannot merge b.tally with a.tally: it was run with profession k, not picked per game"},
        {debug, "cannot merge b.tally with a.tally: it was run with debug on, not off"},
        {noTables,
         "cannot merge b.tally with a.tally: it was run with --by profession,devotee, not "
         "profession,alignment,devotee"},
        {noDevotee,
         "cannot merge b.tally with a.tally: it was run with --by profession,alignment, not "
         "profession,alignment,devotee"},
        {everyPair, "cannot merge b.tally with a.tally: it was run with --pairs on, not off"},
        {description(53, 2),
         "cannot merge b.tally with a.tally: their seeds overlap (53-54 in b.tally, "
         "4294967000-4294967295 and 0-53 in a.tally)"},
        {description(4294966000U, 1001),
         "cannot merge b.tally with a.tally: their seeds overlap (4294966000-4294967000 in "
         "b.tally, 4294967000-4294967295 and 0-53 in a.tally)"},
    };
    for (const auto& [run, message] : cases) {
        EXPECT_EQ(refusal(loaded(saveTallies(run, play(run)))), message);
    }
    // Another version's file is refused alone too: saved again, it would pass for this one's.
    SavedRun later = loaded(shards().b);
    later.version = "9.9.9";
    const std::string otherVersion =
        "cannot merge b.tally: it was saved by quorb-sim 9.9.9, not "
        "this quorb-sim " +
        std::string(programVersion());
    EXPECT_EQ(refusal(later), otherVersion);
    ShardMerger alone;
    // The same message as with another file present, so the version is checked before there is
    // anything to compare with, and a first file is not taken unchecked.
    EXPECT_EQ(alone.add("b.tally", later), otherVersion);
}

TEST(SeedRanges, OverlapAndJoinModuloTwoToThe32) {
    // A range is its first seed and its number of games: {10, 5} is 10 to 14, so it shares 14 and
    // stops short of 15.
    EXPECT_TRUE(seedsOverlap({10, 5}, {14, 1}));
    EXPECT_FALSE(seedsOverlap({10, 5}, {15, 1}));
    EXPECT_FALSE(seedsOverlap({15, 1}, {10, 5}));
    EXPECT_TRUE(seedsOverlap({4294967295U, 2}, {0, 1})) << "the range wraps to 0";
    EXPECT_TRUE(seedsOverlap({7, std::uint64_t{1} << 32}, {3, 1})) << "every seed";
    // The result is sorted and touching ranges become one: 10 to 19 and 20 to 24 make 15 seeds
    // from 10, while 40 stays alone.
    EXPECT_EQ(joinSeedRanges({{20, 5}, {10, 10}, {40, 1}}),
              (std::vector{SeedRange{10, 15}, SeedRange{40, 1}}));
    using Pair = std::pair<std::size_t, std::size_t>;
    // The answer gives places in the list as passed in, not in sorted order: 3 to 10 and 10 to 14
    // share seed 10, and they are the entries 2 and 0.
    EXPECT_EQ(overlappingRanges({{10, 5}, {100, 1}, {3, 8}}), (Pair{0, 2}));
    // Ten seeds from 4294967290 are six up to 4294967295 and then 0 to 3, so the entry with seed 3
    // is hit.
    EXPECT_EQ(overlappingRanges({{4294967290U, 10}, {50, 1}, {3, 1}}), (Pair{0, 2}))
        << "across the wrap";
    EXPECT_EQ(overlappingRanges({{7, std::uint64_t{1} << 32}, {3, 1}}), (Pair{0, 1}));
    EXPECT_EQ(overlappingRanges({{1, 1}, {3, 1}, {2, 1}, {4294967295U, 1}}), std::nullopt);
    EXPECT_EQ(overlappingRanges({{5, 1}, {5, 1}}), (Pair{0, 1}));
    // 4294967290 to 4294967295 run on into 0 to 4, so the joined range starts at the high seed and
    // has 6 + 5 = 11 games.
    EXPECT_EQ(joinSeedRanges({{0, 5}, {4294967290U, 6}}),
              (std::vector{SeedRange{4294967290U, 11}}));
}

// Three policies with every pair compared, from a seed that wraps past 2^32 - 1.
RunDescription everyPairRun(std::uint32_t first, std::uint64_t games) {
    // Three policies give three pairs, (0,1), (0,2) and (1,2), where two policies would give the
    // same single pair with allPairs on or off.
    RunDescription run;
    run.policies = {AnswerPolicy::help, AnswerPolicy::patient, AnswerPolicy::random};
    run.settings.policy = AnswerPolicy::help;
    run.shape.allPairs = true;
    run.seeds = {SeedRange{first, games}};
    return run;
}

TEST(TallyFile, PairsOfShardsMergeInAnyOrderToExactlyTheOneRun) {
    const RunDescription whole = everyPairRun(4294967200U, 300);
    const std::string one = saveTallies(whole, play(whole, 1));
    // The text, and not just the report, must be equal for 1 and 4 threads, so the tallies may not
    // depend on the order in which the threads finish.
    EXPECT_EQ(saveTallies(whole, play(whole, 4)), one) << "for any number of threads";
    const SavedRun read = loaded(one);
    ASSERT_EQ(read.tallies.pairs.size(), 3U);
    // The last pair is patient and random; the report names the later policy first, as "random
    // against patient".
    EXPECT_EQ(read.tallies.pairs[2].first, 1U);
    EXPECT_EQ(read.tallies.pairs[2].second, 2U);
    const std::string report = formatReport(read.run, read.tallies);
    EXPECT_NE(report.find("\nrandom against patient: "), std::string::npos) << report;

    // 4294967200-3, 4-123 and 124-203, merged in each of their six orders.
    const RunDescription parts[] = {everyPairRun(4294967200U, 100), everyPairRun(4, 120),
                                    everyPairRun(124, 80)};
    std::vector<std::string> saved;
    for (const RunDescription& part : parts) {
        saved.push_back(saveTallies(part, play(part, 3)));
    }
    // Has to start sorted: next_permutation returns false on coming back to the sorted order, so
    // from here the loop sees all six.
    std::vector<std::size_t> order{0, 1, 2};
    do {
        ShardMerger merger;
        for (const std::size_t i : order) {
            ASSERT_EQ(merger.add(std::to_string(i) + ".tally", loaded(saved[i])), std::nullopt);
        }
        const SavedRun merged = merger.finish();
        EXPECT_EQ(saveTallies(merged.run, merged.tallies), one);
        EXPECT_EQ(formatReport(merged.run, merged.tallies), report);
        EXPECT_EQ(formatJson(merged.run, merged.tallies), formatJson(read.run, read.tallies));
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(TallyFile, PairFiguresThatNoGamesCanMakeAreRefused) {
    const RunDescription run = everyPairRun(4294967200U, 300);
    const std::string text = saveTallies(run, play(run));
    // If the section were not found, npos + 1 would be 0, which is what the check on the next line
    // catches.
    const std::size_t pairsAt = text.find("\npaired 3\n") + 1;
    ASSERT_GT(pairsAt, 0U) << text;
    // The first line from a place that starts with prefix: where it starts, its words, and
    // its number as messages count lines.
    struct Line {
        std::size_t at;
        std::vector<std::string> words;
        std::string fault;
    };
    // Takes a starting place, unlike the function of the same name outside, because policies and
    // pairs both have lines such as tithe_difference. Callers pass pairsAt - 1, the newline before
    // "paired 3", so that the paired line itself can still be found.
    const auto lineOf = [&](const std::string& prefix, std::size_t from) {
        const std::size_t at = text.find("\n" + prefix, from) + 1;
        std::vector<std::string> words;
        std::istringstream line(text.substr(at, text.find('\n', at) - at));
        for (std::string word; line >> word;) {
            words.push_back(word);
        }
        return Line{at, words,
                    "is damaged: line " +
                        std::to_string(1 + std::count(text.begin(),
                                                      text.begin() + static_cast<long>(at), '\n')) +
                        ": "};
    };
    // Writes the line anew from its words with single spaces between them and renews the checksum.
    // Passing fewer words gives a line that is too short.
    const auto with = [&](const Line& line, const std::vector<std::string>& words) {
        std::string joined;
        for (const std::string& word : words) {
            joined += (joined.empty() ? "" : " ") + word;
        }
        const std::size_t end = text.find('\n', line.at);
        return resummed(text.substr(0, line.at) + joined + text.substr(end));
    };
    const auto plus = [](const std::string& word, long long by) {
        return std::to_string(std::stoll(word) + by);
    };
    // The sums of cubes can pass 64 bits, so they are read and written as 128-bit numbers. The
    // word must be a number, as the optional is used without a check.
    const auto widePlus = [](const std::string& word, WideInt by) {
        return tally_format::wideText(*tally_format::wideNumber(word) + by);
    };
    const Line shares = lineOf("shares ", pairsAt - 1);
    const Line score = lineOf("moments score_difference ", pairsAt - 1);
    const Line tithe = lineOf("moments tithe_difference ", pairsAt - 1);
    const Line died = lineOf("ending died ", pairsAt - 1);
    // After the word shares come three counts that add up to the 300 seeds; after "ending died"
    // come four that do the same.
    const auto& s = shares.words;
    const auto& d = died.words;
    ASSERT_EQ(s.size(), 4U);
    ASSERT_EQ(d.size(), 6U);
    ASSERT_EQ(score.words.size(), 6U);
    ASSERT_EQ(tithe.words.size(), 6U);
    ASSERT_NE(s[1], "0") << "the first pair has a seed better, for the cases below";
    ASSERT_NE(d[2], "0") << "and a seed where both die";
    const std::string pairName = "patient against help";
    // A whole number and its cube differ by a multiple of 6, so the sum and the cubes may move by
    // 2 together, but the cubes not by 1 alone. 6 * 2^100 keeps that rule yet is more than 300 *
    // (2^31 - 1)^3, which is below 2^102. Raising one count of an ending breaks the total of 300;
    // moving a seed from the first count to the last keeps the total but changes how often the
    // policies died.
    const std::pair<std::string, std::string> cases[] = {
        {with(lineOf("pairs on", 0), {"pairs", "maybe"}),
         lineOf("pairs on", 0).fault + "expected pairs on or off"},
        {with(lineOf("paired ", pairsAt - 1), {"paired", "2"}),
         lineOf("paired ", pairsAt - 1).fault + "expected the number of pairs"},
        {with(lineOf("pair help ", pairsAt - 1), {"pair", "help", "random"}),
         lineOf("pair help ", pairsAt - 1).fault + "expected the pair help patient"},
        {with(shares, {"shares", plus(s[1], 1), s[2], s[3]}),
         shares.fault + "the shares of " + pairName + " do not add up to its seeds"},
        // They add up, but tithes that are never apart have no differences to sum.
        {with(shares, {"shares", "0", "300", "0"}),
         tithe.fault + "the tithe differences of " + pairName + " disagree with its shares"},
        {with(score, {score.words[0], score.words[1], plus(score.words[2], 1), score.words[3],
                      score.words[4], score.words[5]}),
         score.fault + "the counts of " + pairName + " disagree with its seeds"},
        // The cubes moved with the sum, so that they still could be those of some games.
        {with(score, {score.words[0], score.words[1], score.words[2], plus(score.words[3], 2),
                      score.words[4], widePlus(score.words[5], 2)}),
         score.fault + "the differences of " + pairName + " disagree with the policies' sums"},
        {with(score, {score.words[0], score.words[1], score.words[2], score.words[3], "0",
                      score.words[5]}),
         score.fault + "the sum of squares of score_difference is below its sum squared over "
                       "its games"},
        {with(score,
              {score.words[0], score.words[1], score.words[2], score.words[3], score.words[4]}),
         score.fault + "expected the moments and cubes of score_difference"},
        {with(score, {score.words[0], score.words[1], score.words[2], score.words[3],
                      score.words[4], widePlus(score.words[5], 1)}),
         score.fault + "the sum of cubes of score_difference is beyond what its games can make"},
        // A multiple of 6 from the sum, but more than 300 cubes of 2^31 - 1.
        {with(score, {score.words[0], score.words[1], score.words[2], score.words[3],
                      score.words[4], widePlus(score.words[5], WideInt{6} << 100)}),
         score.fault + "the sum of cubes of score_difference is beyond what its games can make"},
        {with(tithe, {tithe.words[0], tithe.words[1], tithe.words[2], tithe.words[3],
                      plus(tithe.words[4], 2), tithe.words[5]}),
         tithe.fault + "the tithe differences of " + pairName + " disagree with the policy's"},
        {with(died, {d[0], d[1], d[2], d[3], d[4], plus(d[5], 1)}),
         died.fault + "the seeds of " + pairName + " ending died do not add up to its seeds"},
        {with(died, {d[0], d[1], plus(d[2], -1), d[3], d[4], plus(d[5], 1)}),
         died.fault + "the seeds of " + pairName + " ending died disagree with the policies'"},
        {with(died, {d[0], "quit", d[2], d[3], d[4], d[5]}),
         died.fault + "expected the ending died of " + pairName},
    };
    // The unedited text must load first, so that each fault below comes from the edit alone.
    ASSERT_EQ(loadFault(text), "(read)");
    for (const auto& [damaged, message] : cases) {
        EXPECT_EQ(loadFault(damaged), message);
    }
}

}  // namespace
}  // namespace quorb
