/*
 * Feeds 3000 random argument lists through joining, splitting and option parsing, and checks rules
 * that must hold whatever the input: at most ten words without blanks, choices within their
 * tables, and a screen that holds nothing but printable text. Each round uses a new game, so no
 * choice or message carries over. The generator has a fixed seed, so a failing round comes back on
 * the next run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/quit.h"
#include "selection/command_line.h"
#include "support/test_game.h"

namespace quorb {
namespace {

// Random argument lists: option words, letters and bytes of every kind, blanks and tabs inside.
std::vector<std::string> randomArguments(Pcg32& random) {
    static const std::vector<std::string> kPieces = {"-a", "-p", "-D", "-al", "-pk", "-pR", "l",
                                                     "n",  "c",  "k",  "R",   "p",   "x",   ""};
    std::vector<std::string> arguments;
    // Gives 0 to 20 arguments, so that the limit of ten words is passed often enough.
    const std::uint32_t count = random.next() % 21;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string argument;
        // About half the arguments start with a known piece, and up to five more bytes may follow
        // it. Plain random bytes would hardly ever form an option.
        if (random.next() % 2 == 0) {
            argument = kPieces[random.next() % kPieces.size()];
        }
        const std::uint32_t bytes = random.next() % 6;
        for (std::uint32_t b = 0; b < bytes; ++b) {
            // Half of the extra bytes become a blank or a tab, which cuts an argument into several
            // words.
            const std::uint32_t kind = random.next() % 4;
            char c = static_cast<char>(random.next() % 256);
            if (kind == 0) {
                c = ' ';
            } else if (kind == 1) {
                c = '\t';
            }
            argument += c;
        }
        arguments.push_back(argument);
    }
    return arguments;
}

TEST(CommandLineFuzz, EveryArgumentListEndsInAChoiceAMessageOrTheUsage) {
    Pcg32 random;
    random.seed(2026, 1);
    for (int round = 0; round < 3000; ++round) {
        const std::vector<std::string> arguments = randomArguments(random);
        const std::string text = joinArguments(arguments);
        const CommandWords words = splitCommandLine(text);
        ASSERT_LE(words.size(), 10U);
        for (const std::string& word : words) {
            ASSERT_FALSE(word.empty());
            ASSERT_EQ(word.find_first_of(" \t"), std::string::npos);
        }

        testing::TestGame t;
        bool usage = false;
        try {
            parseOptions(t.game, words);
        } catch (const QuitProgram&) {
            usage = true;
        }
        const Selection& s = t.game.selection;
        // 0 means nothing chosen; 13 and 3 are the numbers of role and alignment letters.
        ASSERT_GE(s.chosenRole, 0);
        ASSERT_LE(s.chosenRole, 13);
        ASSERT_GE(s.chosenAlignment, 0);
        ASSERT_LE(s.chosenAlignment, 3);
        const std::string shown = t.screen().text();
        const auto usageAt = shown.find("Usage: quorb -a alignment -p profession -D");
        // The exception and the usage text must come together: neither may appear without the
        // other.
        ASSERT_EQ(usage, usageAt != std::string::npos) << shown;
        // Whatever stands before the usage text has to be messages about bad values.
        const std::string messages = usage ? shown.substr(0, usageAt) : shown;
        for (std::size_t start = 0; start < messages.size();) {
            const auto end = messages.find('\n', start);
            const std::string line = messages.substr(start, end - start);
            // A message line may wrap; every message starts its own line.
            if (start == 0 || messages[start - 1] == '\n') {
                // Only starts of lines are checked. Empty lines are let through.
                EXPECT_TRUE(line.rfind("Invalid value \"", 0) == 0 || line.empty()) << shown;
            }
            start = end == std::string::npos ? messages.size() : end + 1;
        }
        for (const char c : shown) {
            // Bytes from the arguments are shown inside messages, so control characters and bytes
            // from 127 up must have been replaced by then.
            ASSERT_TRUE(c == '\n' || (c >= 32 && c < 127)) << "raw byte on the screen";
        }
    }
}

}  // namespace
}  // namespace quorb
