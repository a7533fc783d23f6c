#include "tally_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "json.h"
#include "report.h"
#include "runner.h"
#include "tally_format.h"

namespace quorb {
namespace {

// Two policies and the --by cells, from a seed that wraps past 2^32 - 1: every part of a file.
RunDescription description(std::uint32_t first, std::uint64_t games) {
    RunDescription run;
    run.policies = {AnswerPolicy::patient, AnswerPolicy::random};
    run.settings.policy = AnswerPolicy::patient;
    run.byProfession = true;
    run.byAlignment = true;
    run.seeds = {SeedRange{first, games}};
    return run;
}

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
        ADD_FAILURE() << *wrong;
        return {};
    }
    return std::get<SavedRun>(std::move(result));
}

std::string loadFault(const std::string& text) {
    auto result = loadTallies(text);
    const auto* wrong = std::get_if<std::string>(&result);
    return wrong != nullptr ? *wrong : std::string("(read)");
}

// The checksum of a changed file made good again, so that the checks behind it are reached.
std::string resummed(const std::string& text) {
    const std::string body = text.substr(0, text.rfind("end "));
    return body + tally_format::endLine(body);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One run over 600 seeds from 4294967000, saved whole and in two shards that meet across
// the wrap to 0.
struct Shards {
    std::string whole;
    std::string a;  ///< 4294967000 .. 53
    std::string b;  ///< 54 .. 303
};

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
    static const Shards kShards = [] {
        const std::string folder = QUORB_TALLY_SHARDS;
        Shards saved{fileText(folder + "/whole.tally"), fileText(folder + "/a.tally"),
                     fileText(folder + "/b.tally")};
        if (!folder.empty() && !saved.whole.empty() && !saved.a.empty() && !saved.b.empty()) {
            return saved;
        }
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
    ASSERT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
    const SavedRun merged = merger.finish();
    EXPECT_EQ(merged.run.seeds, (std::vector{SeedRange{4294967000U, 600}}));
    EXPECT_EQ(saveTallies(merged.run, merged.tallies), shards().whole) << "the very same tallies";

    const SavedRun whole = loaded(shards().whole);
    EXPECT_EQ(formatReport(merged.run, merged.tallies), formatReport(whole.run, whole.tallies));
    EXPECT_EQ(formatJson(merged.run, merged.tallies), formatJson(whole.run, whole.tallies));
}

TEST(TallyFile, ShardsWithGapsKeepTheirRangesApart) {
    const RunDescription c = description(1000, 10);
    ShardMerger merger;
    ASSERT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
    ASSERT_EQ(merger.add("c.tally", loaded(saveTallies(c, play(c)))), std::nullopt);
    const SavedRun merged = merger.finish();
    EXPECT_EQ(merged.run.seeds, (std::vector{SeedRange{1000, 10}, SeedRange{4294967000U, 350}}));
    const std::string report = formatReport(merged.run, merged.tallies);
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
        {resummed(text.substr(0, lastLine) + "extra\n"),
         "is damaged: line " + std::to_string(std::count(text.begin(), text.end(), '\n')) +
             ": more follows the last policy"},
    };
    for (const auto& [damaged, message] : cases) {
        EXPECT_EQ(loadFault(damaged), message) << damaged.substr(0, 60);
    }
}

TEST(TallyFile, ShardsOfOtherOptionsVersionsOrSharedSeedsAreRefused) {
    const auto refusal = [&](const SavedRun& other) {
        ShardMerger merger;
        EXPECT_EQ(merger.add("a.tally", loaded(shards().a)), std::nullopt);
        return merger.add("b.tally", other).value_or("(merged)");
    };
    RunDescription helpFirst = description(54, 5);
    helpFirst.policies = {AnswerPolicy::random, AnswerPolicy::patient};
    RunDescription knights = description(54, 5);
    knights.settings.role = 'k';
    RunDescription debug = description(54, 5);
    debug.settings.debug = true;
    RunDescription noTables = description(54, 5);
    noTables.byAlignment = false;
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
    SavedRun later = loaded(shards().b);
    later.version = "9.9.9";
    EXPECT_EQ(refusal(later),
              "cannot merge b.tally with a.tally: they were saved by quorb-sim "
              "9.9.9 and " +
                  std::string(versionNumber()));
}

TEST(SeedRanges, OverlapAndJoinModuloTwoToThe32) {
    EXPECT_TRUE(seedsOverlap({10, 5}, {14, 1}));
    EXPECT_FALSE(seedsOverlap({10, 5}, {15, 1}));
    EXPECT_FALSE(seedsOverlap({15, 1}, {10, 5}));
    EXPECT_TRUE(seedsOverlap({4294967295U, 2}, {0, 1})) << "the range wraps to 0";
    EXPECT_TRUE(seedsOverlap({7, std::uint64_t{1} << 32}, {3, 1})) << "every seed";
    EXPECT_EQ(joinSeedRanges({{20, 5}, {10, 10}, {40, 1}}),
              (std::vector{SeedRange{10, 15}, SeedRange{40, 1}}));
    EXPECT_EQ(joinSeedRanges({{0, 5}, {4294967290U, 6}}),
              (std::vector{SeedRange{4294967290U, 11}}));
}

}  // namespace
}  // namespace quorb
