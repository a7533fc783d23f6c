#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "record/files.h"
#include "record/places.h"
#include "record/scores.h"
#include "score_list.h"
#include "scores_options.h"

namespace {
using namespace quorb;

// Every way out with a problem says so in one line and exits with 1.
int fail(const std::string& message) {
    std::fprintf(stderr, "quorb-scores: %s\n", message.c_str());
    return 1;
}

int failWrite(int error) {
    return fail(std::string("cannot write standard output: ") +
                std::strerror(error != 0 ? error : EIO));
}

// Standard output is checked once all is written and flushed, so that a full disk or a
// closed pipe is reported rather than a listing silently cut short.
int finish() {
    errno = 0;
    if (std::ferror(stdout) != 0 || std::fflush(stdout) != 0) {
        const int error = errno;
        std::fclose(stdout);
        return failWrite(error);
    }
    errno = 0;
    if (std::fclose(stdout) != 0) {
        return failWrite(errno);
    }
    return 0;
}

int runProgram(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseScoresOptions(args);
    if (const auto* refused = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "quorb-scores: %s\n%s", refused->c_str(), scoresUsage().c_str());
        return 2;
    }
    const ScoresOptions& options = std::get<ScoresOptions>(parsed);
    // A closed standard output would hand its number to the table when it is opened.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        return failWrite(errno);
    }
    if (options.help) {
        std::fputs(scoresUsage().c_str(), stdout);
        return finish();
    }

    const Places places = placesFromEnvironment();
    if (!places.scores) {
        return fail(
            "cannot tell where the score table is: neither XDG_DATA_HOME (an absolute path) "
            "nor HOME is set");
    }
    ScoreTable table;
    try {
        table = readScores(*places.scores);
    } catch (const RecordError& error) {
        return fail(error.what());
    }
    const std::vector<ScoreEntry> ranked = rankedScores(table, options.all);
    const std::string text = ranked.empty() ? emptyListNote(table, options.all)
                                            : formatScoreList(ranked, options.count, options.all);
    std::fputs(text.c_str(), stdout);
    const int status = finish();
    // After the table, so that the note is not lost above it on a terminal.
    if (table.damaged > 0) {
        std::fprintf(stderr, "quorb-scores: %s\n", damagedNote(table.damaged).c_str());
    }
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        return runProgram(argc, argv);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}
