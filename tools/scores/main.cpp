#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/program.h"
#include "listing/score_columns.h"
#include "scores/empty_note.h"
#include "scores/scores_options.h"
#include "storage/file_error.h"
#include "storage/places.h"
#include "storage/real_file_system.h"
#include "storage/score_table.h"
#include "storage/version.h"

namespace {
using namespace quorb;

const Program kProgram("quorb-scores");

int listScores(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseScoresOptions(args);
    if (const auto* refused = std::get_if<std::string>(&parsed)) {
        return kProgram.refuse(*refused, scoresUsage());
    }
    const ScoresOptions& options = std::get<ScoresOptions>(parsed);
    // A closed standard output would hand its number to the table when it is opened.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        return kProgram.failWrite("standard output", errno);
    }
    if (options.help) {
        std::fputs(scoresUsage().c_str(), stdout);
        return kProgram.finish(kSucceeded);
    }
    if (options.version) {
        std::printf("quorb-scores %s\n", std::string(programVersion()).c_str());
        return kProgram.finish(kSucceeded);
    }

    const Places places = placesFromEnvironment();
    if (!places.scores) {
        return kProgram.fail(
            "cannot tell where the score table is: neither XDG_DATA_HOME (an absolute path) "
            "nor HOME is set");
    }
    RealFileSystem disk;
    ScoreTable table;
    try {
        table = readScores(disk, *places.scores, kProgram.lockWait());
    } catch (const FileError& error) {
        return kProgram.fail(error.what());
    }
    const std::string none = emptyListNote(table, options.all);
    const std::size_t damaged = table.damaged;
    const std::vector<ScoreEntry> ranked = rankedScores(std::move(table), options.all);
    const std::string text =
        ranked.empty() ? none
                       : formatScoreList(ranked, options.count, {options.all, options.recordings});
    std::fputs(text.c_str(), stdout);
    const int status = kProgram.finish(kSucceeded);
    // After the table, so that the note is not lost above it on a terminal.
    if (damaged > 0) {
        kProgram.fail(damagedNote(damaged));
    }
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    return kProgram.run([&] { return listScores(argc, argv); });
}
