/*
 * Records short games with fixed seeds and answering keys, then plays the recordings again and
 * checks whether the replay stays in step and with which outcome. The tests start from a good
 * recording, copy it and spoil one thing in the copy: the seed, one key's check, the number of
 * keys or the claimed score. Two ways in are used: checkRecording, which needs only the recording,
 * and replayRecording with a key source and a display that keeps its screens, which shows how far
 * a stopped replay went.
 */
#include "record/replay.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/display.h"
#include "console/recorded_keys.h"
#include "console/screen.h"
#include "storage/recording.h"
#include "support/recorded_game.h"

namespace quorb {
namespace {

using testing::AnsweringKeys;
using testing::recordGame;

// Several cases share seed 2 and differ in how the arguments are cut up or when the player leaves,
// so a difference in ending comes from those and not from the seed.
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
        // The outcome is dereferenced below, so a recording without one has to end the test here.
        ASSERT_TRUE(recording.outcome);
        const ReplayResult result = checkRecording(recording);
        EXPECT_TRUE(result.inStep) << c.seed << ": " << result.why;
        EXPECT_EQ(result.outcome, *recording.outcome);
        EXPECT_EQ(result.outcome.ending, c.ending) << c.seed;
        // and through the text of a file
        const ParsedRecording parsed = parseRecording(formatRecording(recording));
        // Formatting and parsing must keep the seed, arguments, keys and checks whole, or this
        // second replay would go out of step.
        ASSERT_TRUE(parsed.recording);
        EXPECT_TRUE(checkRecording(*parsed.recording).inStep);
    }
}

TEST(Replay, FindsTheFirstKeyOutOfStep) {
    AnsweringKeys keys;
    const Recording recording = recordGame(keys, 2, {"-p", "b", "-a", "c"});
    // The edit below touches index 10, so the game has to be longer than that, with keys left over
    // after it.
    ASSERT_GT(recording.keys.size(), 20U);

    Recording reseeded = recording;
    reseeded.seed = 4;
    // Where another seed first shows depends on the game, so only the presence of a mismatch is
    // asserted, not its number.
    const ReplayResult moved = checkRecording(reseeded);
    EXPECT_FALSE(moved.inStep);
    ASSERT_TRUE(moved.firstMismatch);

    Recording edited = recording;
    // Flipping the lowest bit is sure to change the check. Index 10 is the eleventh key, as
    // firstMismatch counts from 1.
    edited.keys[10].check ^= 1U;
    const ReplayResult checked = checkRecording(edited);
    EXPECT_FALSE(checked.inStep);
    EXPECT_EQ(checked.firstMismatch, std::optional<std::size_t>(11));

    Recording longer = recording;
    // The game is over before it can ask for this key, so the first key out of step is the one
    // just past the true recording: with 30 keys, number 31.
    longer.keys.push_back(recording.keys.back());
    const ReplayResult extra = checkRecording(longer);
    EXPECT_FALSE(extra.inStep);
    EXPECT_EQ(extra.firstMismatch, std::optional<std::size_t>(recording.keys.size() + 1));

    Recording claimed = recording;
    // Keys and checks still agree here, so no key can be named and only `why` tells of the
    // difference.
    claimed.outcome->score += 1;
    const ReplayResult boasted = checkRecording(claimed);
    EXPECT_FALSE(boasted.inStep);
    EXPECT_FALSE(boasted.firstMismatch);
    EXPECT_NE(boasted.why.find("not died"), std::string::npos) << boasted.why;
}

TEST(Replay, AGameCutShortReplaysToWhereItStood) {
    AnsweringKeys keys;
    Recording recording = recordGame(keys, 2, {"-p", "b", "-a", "c"});
    // Half the keys and no last line stand for a game that was broken off while it was being
    // played.
    recording.keys.resize(recording.keys.size() / 2);
    recording.outcome.reset();
    const ReplayResult result = checkRecording(recording);
    EXPECT_EQ(result.outcome.ending, Ending::interrupted);
    EXPECT_GT(result.outcome.turns, 0);
    // With the interrupted outcome written in as the recorded one, the same half of the keys has
    // to count as in step.
    recording.outcome = result.outcome;
    EXPECT_TRUE(checkRecording(recording).inStep);
}

// Keeps every screen it is given.
class KeepingDisplay : public Display {
  public:
    void writePlain(std::string_view /*text*/) override {}
    void beginScreen() override {}
    void present(const Screen& screen) override { screens.push_back(screen); }
    std::vector<Screen> screens;
};

struct Replayed {
    ReplayResult result;
    std::size_t keysTaken;
    std::vector<Screen> screens;
};

// Runs a replay and gathers what the result alone doesn't tell: how many keys were taken from the
// source and which screens were shown.
Replayed replayed(const Recording& recording, OutOfStep outOfStep) {
    std::vector<Key> keys;
    for (const RecordedKey& key : recording.keys) {
        keys.push_back(key.key);
    }
    RecordedKeys source(std::move(keys));
    KeepingDisplay display;
    ReplayResult result = replayRecording(recording, source, &display, outOfStep);
    // The position and the screens are final only once replayRecording has returned, so they are
    // read here and not earlier.
    return {std::move(result), source.position(), std::move(display.screens)};
}

TEST(Replay, StoppedOutOfStepItEndsAtTheWaitOfThatKeyAndSaysTheSame) {
    AnsweringKeys keys;
    const Recording recording = recordGame(keys, 2, {"-p", "b", "-a", "c"});
    ASSERT_GT(recording.keys.size(), 20U);
    const Replayed whole = replayed(recording, OutOfStep::stop);
    EXPECT_TRUE(whole.result.inStep) << whole.result.why;
    // The stop mode must not cut short a replay that stays in step.
    EXPECT_EQ(whole.keysTaken, recording.keys.size());
    // Before each key the game shows its screen, and once at the end.
    ASSERT_EQ(whole.screens.size(), recording.keys.size() + 1);

    Recording edited = recording;
    edited.keys[10].check ^= 1U;
    const Replayed stopped = replayed(edited, OutOfStep::stop);
    const Replayed played = replayed(edited, OutOfStep::playOn);
    EXPECT_FALSE(stopped.result.inStep);
    EXPECT_EQ(stopped.result.firstMismatch, std::optional<std::size_t>(11));
    EXPECT_EQ(stopped.result.why, "the game stood elsewhere when it read key 11");
    EXPECT_EQ(stopped.result.firstMismatch, played.result.firstMismatch);
    EXPECT_EQ(stopped.result.why, played.result.why);
    // Ten keys read, the eleventh not: the last screen is the one it waited for it on.
    EXPECT_EQ(stopped.keysTaken, 10U);
    // Playing on reports the same mismatch but still takes the remaining keys; only the stopped
    // run ends early.
    EXPECT_EQ(played.keysTaken, recording.keys.size());
    EXPECT_EQ(stopped.result.outcome.ending, Ending::interrupted);
    ASSERT_FALSE(stopped.screens.empty());
    // screens[n] is what stood there after n keys, so screens[10] is the wait for key 11, where
    // the stopped run ended.
    EXPECT_EQ(stopped.screens.back(), whole.screens[10]);

    // Out of step at the first key: nothing is read.
    Recording reseeded = recording;
    reseeded.seed = 4;
    // The mismatch now lies at key 1, so the stop comes at the first wait and the source's
    // position stays 0.
    reseeded.keys[0].check ^= 1U;
    const Replayed first = replayed(reseeded, OutOfStep::stop);
    EXPECT_EQ(first.result.firstMismatch, std::optional<std::size_t>(1));
    EXPECT_EQ(first.keysTaken, 0U);

    // Only the outcome differs: played to the end all the same.
    Recording claimed = recording;
    // The outcome is compared only after the last key, too late for a stop to leave any key
    // unread.
    claimed.outcome->score += 1;
    const Replayed boasted = replayed(claimed, OutOfStep::stop);
    EXPECT_FALSE(boasted.result.inStep);
    EXPECT_FALSE(boasted.result.firstMismatch);
    EXPECT_EQ(boasted.keysTaken, recording.keys.size());
}

}  // namespace
}  // namespace quorb
