// Files of --shard: the line that names the shard, read back strictly, and merges of shards
// that are the one run's file, or are refused by the shard they lack or hold twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "sim/run/runner.h"
#include "sim/tally/seed_ranges.h"
#include "sim/tally/tally_file.h"
#include "sim/tally/tally_format.h"
#include "support/tally_files.h"

namespace quorb {
namespace {

// A run of 101 games from a seed that wraps past 2^32 - 1, with devotee cells.
constexpr SeedRange kWhole{4294967250U, 101};
// The run holds 46 seeds up to 2^32 - 1 and then 55 from 0, 101 in all, so 54 is the last one.
constexpr const char* kWholeSeeds = "4294967250-4294967295 and 0-54";

// Policies and settings keep their defaults. The shard is only recorded here and does not narrow
// the seeds, so a caller passes both.
RunDescription description(const std::vector<SeedRange>& seeds,
                           std::optional<Shard> shard = std::nullopt) {
    RunDescription run;
    run.shape.by.devotee = true;
    run.seeds = seeds;
    run.shard = shard;
    return run;
}

// The file of a run over one range, played as the runner plays it.
std::string played(const SeedRange& seeds, std::optional<Shard> shard = std::nullopt) {
    // The shard only labels the file and the games come from the range alone, which lets a test
    // save a shard that was stopped partway.
    const RunDescription run = description({seeds}, shard);
    RunRequest request;
    request.settings = run.settings;
    request.policies = run.policies;
    request.shape = run.shape;
    request.games = seeds.games;
    request.firstSeed = seeds.first;
    request.threads = 2;
    std::atomic<std::uint64_t> done{0};
    return saveTallies(run, runGames(request, done));
}

// The index counts from 1. Only the shard's own seeds are played, yet the file also records the
// whole run they were cut from.
std::string shardFile(std::uint64_t index, std::uint64_t count) {
    const Shard shard{index, count, kWhole};
    return played(shard.seeds(), shard);
}

using testing::loaded;
using testing::loadFault;

// The file with one line changed and its checksum made good, so that the line is read.
std::string withLine(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A missing line fails the expectation above but does not end the test, and the text then goes
    // on unchanged.
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    // The last "end " starts the checksum line, so the new sum is taken over all that stands
    // before it.
    const std::string body = text.substr(0, text.rfind("end "));
    return body + tally_format::endLine(body);
}

TEST(TallyShards, AShardOfTwoOrMoreSaysSoInALineThatReadsBack) {
    const std::string third = shardFile(3, 7);  // 101 = 7 * 14 + 3: the third is 15 games
    // Shards 1 and 2 hold 15 games each, so the third starts at 4294967250 + 30 = 4294967280.
    EXPECT_NE(third.find("\nrange 4294967280 15\nshard 3 7 4294967250 101\n"), std::string::npos)
        << third;
    const SavedRun run = loaded(third);
    ASSERT_TRUE(run.run.shard.has_value());
    EXPECT_EQ(*run.run.shard, (Shard{3, 7, kWhole}));
    // Saving what was read must give the same bytes, so neither the shard nor any tally is lost on
    // the way.
    EXPECT_EQ(saveTallies(run.run, run.tallies), third);
    EXPECT_EQ(played(kWhole).find("\nshard "), std::string::npos) << "a whole run has no line";
    EXPECT_FALSE(loaded(played(kWhole)).run.shard.has_value());
}

TEST(TallyShards, AShardLineThatNoShardCouldWriteIsRefused) {
    const std::string third = shardFile(3, 7);
    const std::string line = "shard 3 7 4294967250 101";
    const std::string form =
        "is damaged: line 11: expected the shard: its place, the shards, and the run's seeds";
    // The first eight lines fail on their own numbers: a place outside 1 to 7, a single shard, 102
    // shards of 101 games, 2^32 + 1 games, a first seed of 2^32, a missing number and a slash. The
    // last three are well formed but give other seeds than the range line. Shard 3/6, for example,
    // would start at 4294967284 with 17 games, as 101 = 6 * 16 + 5.
    const std::pair<std::string, std::string> cases[] = {
        {"shard 8 7 4294967250 101", form},
        {"shard 0 7 4294967250 101", form},
        {"shard 1 1 4294967250 101", form},  // one shard is the whole run, which has no line
        {"shard 3 102 4294967250 101", form},
        {"shard 3 7 4294967250 4294967297", form},
        {"shard 3 7 4294967296 101", form},
        {"shard 3 7 4294967250", form},
        {"shard 3/7 4294967250 101", form},
        {"shard 2 7 4294967250 101", "is damaged: line 11: its seeds are not those of shard 2/7"},
        {"shard 3 7 4294967251 101", "is damaged: line 11: its seeds are not those of shard 3/7"},
        {"shard 3 6 4294967250 101", "is damaged: line 11: its seeds are not those of shard 3/6"},
    };
    for (const auto& [changed, fault] : cases) {
        EXPECT_EQ(loadFault(withLine(third, line, changed)), fault) << changed;
    }
    EXPECT_EQ(loadFault(withLine(third, line + "\n", line + "\n" + line + "\n")),
              "is damaged: line 12: expected the policy patient")
        << "once only";
}

TEST(TallyShards, AllTheShardsOfARunMergeInAnyOrderToItsFileByteForByte) {
    const std::string whole = played(kWhole);
    for (const std::uint64_t count : {2U, 3U, 7U}) {
        ShardMerger merger;
        // The shards go in from last to first, against the order of their seeds. The index is
        // unsigned, so the loop has to stop at 1: a test for >= 0 would never fail.
        for (std::uint64_t index = count; index >= 1; --index) {
            const std::string name = "shard" + std::to_string(index) + ".tally";
            ASSERT_EQ(merger.add(name, loaded(shardFile(index, count))), std::nullopt) << name;
        }
        // Asked before finish, while the merger still knows which shards it was given.
        EXPECT_EQ(merger.missingShard(), std::nullopt);
        const SavedRun merged = merger.finish();
        // The joined seeds are the whole run again, so the shard line has to go or the bytes would
        // differ from the whole run's file.
        EXPECT_FALSE(merged.run.shard.has_value()) << count;
        EXPECT_EQ(saveTallies(merged.run, merged.tallies), whole) << count << " shards";
    }
}

TEST(TallyShards, AMissingOrDoubledShardIsRefusedInTheShardsWords) {
    // Adds the given shards in the given order and returns the complaint. Each add must succeed,
    // since a gap shows only once all the files are in.
    const auto missing = [](const std::vector<std::uint64_t>& indices, std::uint64_t count) {
        ShardMerger merger;
        for (const std::uint64_t index : indices) {
            EXPECT_EQ(merger.add(std::to_string(index), loaded(shardFile(index, count))),
                      std::nullopt);
        }
        return merger.missingShard().value_or("(none missing)");
    };
    // The message names the seeds of the whole run, not those of the shard that is lacking.
    const std::string lacking = std::string("cannot merge the shards of seeds ") + kWholeSeeds;
    EXPECT_EQ(missing({1, 3}, 3), lacking + ": shard 2/3 is missing");
    EXPECT_EQ(missing({2, 3}, 3), lacking + ": shard 1/3 is missing");
    EXPECT_EQ(missing({2, 1}, 3), lacking + ": shard 3/3 is missing");
    EXPECT_EQ(missing({5, 1, 2, 3, 7, 6}, 7), lacking + ": shard 4/7 is missing");

    // Beside another run's seeds, the shard is still missing.
    ShardMerger beside;
    ASSERT_EQ(beside.add("first", loaded(shardFile(1, 2))), std::nullopt);
    ASSERT_EQ(beside.add("other", loaded(played({1000, 10}))), std::nullopt);
    // The ten games from seed 1000 lie outside the run, so they neither fill the gap nor hide it.
    EXPECT_EQ(beside.missingShard(), lacking + ": shard 2/2 is missing");

    ShardMerger doubled;
    ASSERT_EQ(doubled.add("a.tally", loaded(shardFile(2, 3))), std::nullopt);
    ASSERT_EQ(doubled.add("b.tally", loaded(shardFile(3, 3))), std::nullopt);
    // The refusal names b.tally, the file that holds the same shard, and not a.tally, which was
    // added first.
    EXPECT_EQ(doubled.add("c.tally", loaded(shardFile(3, 3))),
              std::string("cannot merge c.tally with b.tally: both hold shard 3/3 of seeds ") +
                  kWholeSeeds);
}

TEST(TallyShards, AShardAloneOrWithTheRestOfItsOwnSeedsIsStillThatShard) {
    const Shard shard{2, 3, kWhole};
    const std::string file = shardFile(2, 3);
    ShardMerger alone;
    ASSERT_EQ(alone.add("2", loaded(file)), std::nullopt);
    // One shard with nothing beside it is a complete file of its own, so the other two are not
    // asked for.
    EXPECT_EQ(alone.missingShard(), std::nullopt);
    const SavedRun one = alone.finish();
    EXPECT_EQ(saveTallies(one.run, one.tallies), file);

    // A shard stopped after 10 of its games, and the rest of them played as a run of their own.
    const SeedRange part = shard.seeds();
    // Shard 2/3 has 34 games from 4294967284. The first 10 end at 4294967293, and the other 24 run
    // from 4294967294 across the wrap to 21.
    const SeedRange first{part.first, 10};
    const SeedRange rest{part.first + 10U, part.games - 10};
    ShardMerger stopped;
    ASSERT_EQ(stopped.add("stopped", loaded(played(first, shard))), std::nullopt);
    // This file has no shard line, but its seeds lie inside the shard, so the merged run is still
    // shard 2/3 and saves to the same bytes.
    ASSERT_EQ(stopped.add("rest", loaded(played(rest))), std::nullopt);
    EXPECT_EQ(stopped.missingShard(), std::nullopt);
    const SavedRun whole = stopped.finish();
    EXPECT_EQ(saveTallies(whole.run, whole.tallies), file);

    // With seeds outside it, it is a shard of the run no more, and the others are missing.
    ShardMerger wider;
    ASSERT_EQ(wider.add("2", loaded(file)), std::nullopt);
    ASSERT_EQ(
        wider.add("past", loaded(played({static_cast<std::uint32_t>(part.first + part.games), 1}))),
        std::nullopt);
    // The added seed is 4294967284 + 34 modulo 2^32, which is 22, the first seed past the shard.
    EXPECT_EQ(wider.missingShard(), std::string("cannot merge the shards of seeds ") + kWholeSeeds +
                                        ": shard 1/3 is missing");
}

TEST(TallyShards, PartsAreNearlyEqualAndTileTheRunAcrossTheWrap) {
    // The counts run from one shard that is the whole run to 101 shards of one game each.
    for (const std::uint64_t count : {1U, 2U, 7U, 10U, 101U}) {
        std::uint64_t games = 0;
        std::uint32_t next = kWhole.first;
        for (std::uint64_t index = 1; index <= count; ++index) {
            const SeedRange part = Shard{index, count, kWhole}.seeds();
            EXPECT_EQ(part.first, next) << index << "/" << count;
            // The remainder goes to the first shards, one game each: of 10 shards the first has 11
            // games and the others 10.
            EXPECT_EQ(part.games, kWhole.games / count + (index <= kWhole.games % count ? 1 : 0));
            games += part.games;
            // The sum is 64 bits wide and is cut to 32, so the next shard is expected at 0 after
            // 4294967295.
            next = static_cast<std::uint32_t>(part.first + part.games);
        }
        EXPECT_EQ(games, kWhole.games);
    }
    const Shard shard{2, 3, kWhole};  // 34 games, 4294967284 .. 21
    // Twelve of the 34 games come before the wrap and 22 after it, so {0, 22} just fits. The three
    // refused ranges reach one seed too far: past the end, before the start, and past the end from
    // the right start.
    EXPECT_TRUE(shard.holds({4294967284U, 34}));
    EXPECT_TRUE(shard.holds({0, 22}));
    EXPECT_FALSE(shard.holds({0, 23}));
    EXPECT_FALSE(shard.holds({4294967283U, 2}));
    EXPECT_FALSE(shard.holds({4294967284U, 35}));
    EXPECT_EQ(shard.name(), "2/3");
    EXPECT_EQ(shard.wholeText(), std::string("seeds ") + kWholeSeeds);
    // A run over every seed has no first and last worth naming, so its text gives the count even
    // though it starts at 7.
    EXPECT_EQ((Shard{1, 2, {7, kSeedCount}}).wholeText(), "all 4294967296 seeds");
}

}  // namespace
}  // namespace quorb
