/*
 * Tests the helpers that command-line tools share: JSON quoting, option parsing and the reporting
 * of failures. The quoting and parsing tests call the code directly. The Program tests go through
 * run, which forks a child, catches its standard error in a pipe and returns that text with the
 * exit status, so that real streams and exit codes are checked.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/getopt_arguments.h"
#include "cli/json_string.h"
#include "cli/program.h"

namespace quorb {
namespace {

TEST(JsonString, EscapesQuotesBackslashesAndEveryControlByte) {
    EXPECT_EQ(jsonString(""), "\"\"");
    EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(jsonString("\x1b[H\r\n\t"), "\"\\u001b[H\\u000d\\u000a\\u0009\"");
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(jsonString(std::string_view("\0\x1f\x7f", 3)), "\"\\u0000\\u001f\\u007f\"");
    // The two bytes of the accented letter each become a question mark, and the slash stays as it
    // is.
    EXPECT_EQ(jsonString("caf\xc3\xa9 /"), "\"caf?? /\"");
}

// The codes for --long and --needs start at 256, above every one-byte letter, so they cannot be
// mistaken for a short option; --alpha and --value share the codes of -a and -v.
enum : int { kAlpha = 'a', kValue = 'v', kLong = 256, kNeeds };

// clang-format off
constexpr std::array<option, 5> kOptions = {{
    {"alpha", no_argument,       nullptr, kAlpha},
    {"long",  no_argument,       nullptr, kLong},
    {"needs", required_argument, nullptr, kNeeds},
    {"value", required_argument, nullptr, kValue},
    {nullptr, 0,                 nullptr, 0},
}};
// clang-format on

// The line for the first option refused, or "" when none is.
std::string firstRefusal(const std::vector<std::string_view>& args) {
    GetoptArguments arguments("test", args);
    for (;;) {
        // The leading colon makes getopt answer ':' for a missing value, which keeps that case
        // apart from the '?' of a refused option.
        const int code = arguments.next(":av:", kOptions.data());
        if (code == -1) {
            return "";
        }
        if (code == '?') {
            return arguments.refused();
        }
        if (code == ':') {
            return arguments.missing();
        }
    }
}

TEST(GetoptArguments, RefusedOptionsAreNamedAsTyped) {
    struct Case {
        std::vector<std::string_view> args;
        std::string line;
    };
    // A bad letter in a cluster is reported with the whole word, as in -ax, while a long option is
    // named without its =value. Options after a plain word are still found, and the last case has
    // nothing to refuse.
    const Case cases[] = {
        {{"-a", "-x"}, "unknown option -x"},       {{"-ax"}, "unknown option -ax"},
        {{"word", "-x"}, "unknown option -x"},     {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus=3"}, "unknown option --bogus"}, {{"word", "--bogus"}, "unknown option --bogus"},
        {{"--long=yes"}, "--long takes no value"}, {{"--alpha=1"}, "--alpha takes no value"},
        {{"--needs"}, "--needs needs a value"},    {{"-v"}, "-v needs a value"},
        {{"-a", "--long", "x", "-v", "1"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstRefusal(c.args), c.line) << c.args.front();
    }
}

TEST(GetoptArguments, TheWordsLeftComeAfterTheOptions) {
    GetoptArguments arguments("test", {"one", "-a", "two", "--", "-a"});
    // Parsing has to reach -1 before rest is asked for; the second -a comes after -- and so counts
    // as a word.
    while (arguments.next(":av:", kOptions.data()) != -1) {
    }
    EXPECT_EQ(arguments.rest(), (std::vector<std::string>{"one", "two", "-a"}));
    EXPECT_EQ(GetoptArguments::longName(kOptions.data(), kNeeds), "--needs");
    EXPECT_EQ(GetoptArguments::longName(kOptions.data(), 'z'), "");
}

// What a child process said on standard error and its exit status, standard output sent to
// `output`.
struct Said {
    std::string error;
    int status = -1;
};
// The body runs in the child, so what it changes in memory is lost to the test; only its error
// text and status come back.
Said run(const char* output, const std::function<int()>& body) {
    std::array<int, 2> pipe{};
    EXPECT_EQ(::pipe(pipe.data()), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], STDERR_FILENO);
        const int out = ::open(output, O_WRONLY);
        ::dup2(out, STDOUT_FILENO);
        // _Exit skips the flushing of stdio buffers and the exit handlers, so buffered output gets
        // out only if the body flushes it.
        std::_Exit(body());
    }
    ::close(pipe[1]);
    Said said;
    std::array<char, 256> buffer{};
    // The pipe is read to its end before the wait, since a child blocked on a full pipe would
    // never exit. The end comes only once the parent's own writing end is closed, as above.
    for (ssize_t got = 0; (got = ::read(pipe[0], buffer.data(), buffer.size())) > 0;) {
        said.error.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    said.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return said;
}

TEST(Program, SaysEachFailureInOneLineUnderItsName) {
    const Program program("quorb-test");
    // The escape byte in the message must come out as a question mark, so it cannot steer the
    // terminal.
    Said said = run("/dev/null", [&] { return program.fail("no \x1b[2J file"); });
    EXPECT_EQ(said.error, "quorb-test: no ?[2J file\n");
    EXPECT_EQ(said.status, kFailed);

    said =
        run("/dev/null", [&] { return program.refuse("unknown option -x", program.helpHint()); });
    EXPECT_EQ(said.error, "quorb-test: unknown option -x\nTry 'quorb-test --help'.\n");
    EXPECT_EQ(said.status, kBadArguments);

    // An exception leaving the body becomes the same one-line message and status as a call to
    // fail.
    said = run("/dev/null",
               [&] { return program.run([]() -> int { throw std::runtime_error("boom"); }); });
    EXPECT_EQ(said.error, "quorb-test: boom\n");
    EXPECT_EQ(said.status, kFailed);
}

TEST(Program, StandardOutputThatCannotBeWrittenFailsTheEnd) {
    const Program program("quorb-test");
    const auto printAndFinish = [&] {
        // The result of fputs is ignored here, so finish has to notice the failed write by itself.
        std::fputs("a listing\n", stdout);
        return program.finish(kSucceeded);
    };
    Said said = run("/dev/null", printAndFinish);
    EXPECT_EQ(said.error, "");
    EXPECT_EQ(said.status, kSucceeded);
    // Every write to /dev/full fails for lack of space, and that turns the kSucceeded passed to
    // finish into kFailed.
    said = run("/dev/full", printAndFinish);
    EXPECT_EQ(said.error, "quorb-test: cannot write standard output: No space left on device\n");
    EXPECT_EQ(said.status, kFailed);
}

}  // namespace
}  // namespace quorb
