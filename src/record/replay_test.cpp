#include "record/replay.h"

#include <gtest/gtest.h>

#include "storage/recording.h"
#include "support/recorded_game.h"

namespace quorb {
namespace {

using testing::AnsweringKeys;
using testing::recordGame;

TEST(Replay, RecordedGamesReplayInStepToTheirOutcome) {
    struct Case {
        std::uint32_t seed;
        std::vector<std::string> arguments;
        std::optional<std::size_t> quitAfter;
        Ending ending;
    };
    const std::vector<Case> cases = {
        {2, {"-p", "b", "-a", "c"}, std::nullopt, Ending::died},
        // arguments are joined with blanks, then split into words, as quorb reads them
        {2, {"-p b", "-a c"}, std::nullopt, Ending::died},
        {444, {"-p", "b", "-a", "c"}, std::nullopt, Ending::offered},
        {6, {"-p", "b", "-a", "c"}, std::nullopt, Ending::quit},
        {2, {"-p", "b", "-a", "c"}, 12, Ending::left},
        {5, {"-D", "-p", "w", "-a", "n"}, 40, Ending::left},
    };
    for (const Case& c : cases) {
        AnsweringKeys keys(c.quitAfter);
        const Recording recording = recordGame(keys, c.seed, c.arguments);
        ASSERT_TRUE(recording.outcome);
        const ReplayResult result = checkRecording(recording);
        EXPECT_TRUE(result.inStep) << c.seed << ": " << result.why;
        EXPECT_EQ(result.outcome, *recording.outcome);
        EXPECT_EQ(result.outcome.ending, c.ending) << c.seed;
        // and through the text of a file
        const ParsedRecording parsed = parseRecording(formatRecording(recording));
        ASSERT_TRUE(parsed.recording);
        EXPECT_TRUE(checkRecording(*parsed.recording).inStep);
    }
}

TEST(Replay, FindsTheFirstKeyOutOfStep) {
    AnsweringKeys keys;
    const Recording recording = recordGame(keys, 2, {"-p", "b", "-a", "c"});
    ASSERT_GT(recording.keys.size(), 20U);

    Recording reseeded = recording;
    reseeded.seed = 4;
    const ReplayResult moved = checkRecording(reseeded);
    EXPECT_FALSE(moved.inStep);
    ASSERT_TRUE(moved.firstMismatch);

    Recording edited = recording;
    edited.keys[10].check ^= 1U;
    const ReplayResult checked = checkRecording(edited);
    EXPECT_FALSE(checked.inStep);
    EXPECT_EQ(checked.firstMismatch, std::optional<std::size_t>(11));

    Recording longer = recording;
    longer.keys.push_back(recording.keys.back());
    const ReplayResult extra = checkRecording(longer);
    EXPECT_FALSE(extra.inStep);
    EXPECT_EQ(extra.firstMismatch, std::optional<std::size_t>(recording.keys.size() + 1));

    Recording claimed = recording;
    claimed.outcome->score += 1;
    const ReplayResult boasted = checkRecording(claimed);
    EXPECT_FALSE(boasted.inStep);
    EXPECT_FALSE(boasted.firstMismatch);
    EXPECT_NE(boasted.why.find("not died"), std::string::npos) << boasted.why;
}

TEST(Replay, AGameCutShortReplaysToWhereItStood) {
    AnsweringKeys keys;
    Recording recording = recordGame(keys, 2, {"-p", "b", "-a", "c"});
    recording.keys.resize(recording.keys.size() / 2);
    recording.outcome.reset();
    const ReplayResult result = checkRecording(recording);
    EXPECT_EQ(result.outcome.ending, Ending::interrupted);
    EXPECT_GT(result.outcome.turns, 0);
    recording.outcome = result.outcome;
    EXPECT_TRUE(checkRecording(recording).inStep);
}

}  // namespace
}  // namespace quorb
