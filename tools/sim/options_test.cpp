/*
 * Pins down what parseSimOptions makes of a command line: either a SimOptions or an OptionError
 * whose message is compared in full. Accepted lines go through parsed, which unwraps the variant;
 * refused ones are checked from a table. The last test holds the usage text to the same options.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

SimOptions parsed(std::vector<std::string_view> args) {
    auto result = parseSimOptions(args);
    // A refusal is recorded as a non-fatal failure and default options come back, so the caller's
    // own expectations still run and may fail as well.
    if (const auto* error = std::get_if<OptionError>(&result)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<SimOptions>(result);
}

TEST(SimOptions, DefaultsAndEveryOption) {
    const SimOptions defaults = parsed({});
    EXPECT_EQ(defaults.games, 10000U);
    EXPECT_EQ(defaults.seed, 1U);
    EXPECT_EQ(defaults.threads, 0U);
    EXPECT_EQ(defaults.settings.policy, AnswerPolicy::patient);
    EXPECT_EQ(defaults.settings.role, '\0');

    // Mixes the forms a letter option may take: -pk carries its value joined on, -a takes it from
    // the next word. The seed is the largest 32-bit value, one below the 4294967296 refused in the
    // next test.
    const SimOptions all = parsed({"-pk", "-a", "c", "-D", "--games", "42", "--answer", "smite",
                                   "--seed", "4294967295", "--threads", "3"});
    EXPECT_EQ(all.settings.role, 'k');
    EXPECT_EQ(all.settings.alignment, 'c');
    EXPECT_TRUE(all.settings.debug);
    EXPECT_EQ(all.games, 42U);
    EXPECT_EQ(all.settings.policy, AnswerPolicy::smite);
    EXPECT_EQ(all.seed, 4294967295U);
    EXPECT_EQ(all.threads, 3U);

    EXPECT_EQ(parsed({"-p", "R", "-al"}).settings.role, 'R');
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"--bench"}).bench);
}

TEST(SimOptions, BadOptionsAndValuesAreRefusedWithAReason) {
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"--games", "0"}, "--games needs a whole number from 1"},
        {{"--games", "ten"}, "--games needs a whole number from 1"},
        {{"--games", "-5"}, "--games needs a whole number from 1"},
        {{"--games"}, "--games needs a value"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "1x"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--threads", "0"}, "--threads needs a whole number from 1 to 1024"},
        {{"--answer", "pray"}, "--answer must be help, ignore, smite, random or patient"},
        {{"-p", "x"}, "-p needs one of the letters abchkmprRstvw"},
        {{"-a"}, "-a needs one of the letters lnc"},
        {{"-aL"}, "-a needs one of the letters lnc"},
        {{"--fast"}, "unknown option --fast"},
        {{"-pkk"}, "unknown option -pkk"},
    };
    for (const auto& [args, message] : cases) {
        const auto result = parseSimOptions(args);
        // ASSERT rather than EXPECT, because std::get on the line below throws when the variant
        // holds options instead.
        ASSERT_TRUE(std::holds_alternative<OptionError>(result)) << message;
        EXPECT_EQ(std::get<OptionError>(result).message, message);
    }
}

TEST(SimOptions, TheUsageNamesEveryOption) {
    const std::string usage = simUsage();
    // Each entry is sought as a plain substring, placeholder included, so renaming N in the usage
    // breaks the test.
    for (const char* option : {"-p LETTER", "-a LETTER", "-D", "--games N", "--answer POLICY",
                               "--seed S", "--threads T", "--bench", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace quorb
