/*
 * Checks the text form of a recorded game in both directions: written out and read back it must
 * come out equal, and a damaged text must be refused with a phrase that says what is wrong, often
 * with its line number. One sample game feeds the tests, either whole or as header, key and
 * outcome lines built one by one and joined with bad pieces.
 */
#include "storage/recording.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

// Picks values at the edges: the largest 32-bit seed, an empty argument, others with a space or a
// backslash, a negative tithe. The two keys at 1500 ms show that equal times are allowed. The key
// with a zero byte is built with its length, 2, since a plain literal would end at that byte.
Recording sample() {
    Recording recording;
    recording.version = "0.1.0";
    recording.arguments = {"-p", "b", "two words", "back\\slash", ""};
    recording.seed = 4294967295U;
    recording.seedGiven = false;
    recording.height = 40;
    recording.started = "2026-12-24T04:24:51Z";
    recording.keys = {{0, "l", 0x12345678U}, {1500, std::string("\0H", 2), 0}, {1500, "\x7f", 9}};
    recording.outcome = Outcome{Ending::died, 123, -1, 456, 7};
    return recording;
}

TEST(Recording, RoundTripsEveryField) {
    const Recording recording = sample();
    const std::string text = formatRecording(recording);
    const ParsedRecording parsed = parseRecording(text);
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(*parsed.recording, recording);
    EXPECT_NE(text.find("argument two\\x20words\n"), std::string::npos);
    // The key's bytes 00 and 48 ('H') stand as hex pairs with no gap, the check as eight hex
    // digits.
    EXPECT_NE(text.find("key 1500 0048 00000000\n"), std::string::npos);
    // the same text, line by line, as a program writes it while the game goes on
    std::string pieces = recordingHeader(recording);
    for (const RecordedKey& key : recording.keys) {
        pieces += keyLine(key);
    }
    EXPECT_EQ(pieces + outcomeLine(*recording.outcome), text);
}

TEST(Recording, RefusesBadFilesSayingWhatIsWrong) {
    const std::string good = formatRecording(sample());
    const std::string header = recordingHeader(sample());
    const std::string outcome = outcomeLine(*sample().outcome);
    struct Case {
        std::string text;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"", "empty"},
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0",
                     9),
         "not a quorb recording"},
        {"quorb-recording\n", "not a quorb recording"},
        {"quorb-recording 2\nversion 9\n", "a recording in format 2, which this quorb cannot read"},
        {good.substr(0, good.size() - 1), "truncated: its last line is cut short"},
        {header + keyLine({0, "l", 1}), "truncated: it has no outcome line"},
        {"quorb-recording 1\nversion 0.1.0\n", "truncated: it ends before its first key"},
        {"quorb-recording 1\nversion 0.1.0\nseed x clock\n",
         "line 3: the seed is missing or damaged"},
        {"quorb-recording 1\nversion 0.1.0\nseed 99999999999 clock\n",
         "line 3: the seed is missing or damaged"},
        {"quorb-recording 1\nversion 0.1.0\nseed 1 given\nheight 0\n",
         "line 4: the screen height is missing or damaged"},
        {"quorb-recording 1\nversion 0.1.0\nseed 1 given\nheight 25\nstarted yesterday\n",
         "line 5: the start time is missing or damaged"},
        {header + "key 10 6c 0000000g\n" + outcome, "line 11: not a key line"},
        {header + "key 10 6 00000000\n" + outcome, "line 11: not a key line"},
        {header + "key -1 6c 00000000\n" + outcome, "line 11: not a key line"},
        {header + "key 10 6c 00000000\nkey 9 6c 00000000\n" + outcome,
         "line 12: its time is before the key before it"},
        {header + "outcome won score=1 tithe=0 turns=1 deepest=1\n",
         "line 11: the outcome is damaged"},
        {header + outcome + "key 10 6c 00000000\n", "line 12: there is more after the outcome"},
    };
    for (const Case& c : cases) {
        const ParsedRecording parsed = parseRecording(c.text);
        EXPECT_FALSE(parsed.recording) << c.problem;
        // Only the start is compared, so the parser may add detail after the phrase.
        EXPECT_TRUE(parsed.problem.starts_with(c.problem)) << parsed.problem << " / " << c.problem;
    }
}

TEST(Recording, AnUnfinishedFileLosesOnlyItsCutLine) {
    const std::string text = recordingHeader(sample()) + keyLine({5, "l", 1}) + "key 9 6";
    const ParsedRecording parsed = parseRecording(text, true);
    ASSERT_TRUE(parsed.recording) << parsed.problem;
    EXPECT_EQ(parsed.recording->keys.size(), 1U);
    EXPECT_FALSE(parsed.recording->outcome);
    // Without the flag the very same text is refused.
    EXPECT_FALSE(parseRecording(text).recording);
    // The flag excuses a cut among the keys, not a header that is incomplete.
    EXPECT_EQ(parseRecording("quorb-recording 1", true).problem,
              "truncated: it ends before its first key");
}

}  // namespace
}  // namespace quorb
