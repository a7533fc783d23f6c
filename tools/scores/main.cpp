/*
 * Lists a score table on standard output. main runs listScores through kProgram, which parses the
 * options, answers help and version without touching a table, and otherwise has tableToList find
 * and read one. The table travels with a ListedTable that tells scoresText which one it is.
 * Failures to find or read a table are reported where they occur, so the caller of tableToList
 * just returns the failed status.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/program.h"
#include "privilege/credentials.h"
#include "scores/scores_options.h"
#include "scores/scores_text.h"
#include "storage/file_error.h"
#include "storage/places.h"
#include "storage/real_file_system.h"
#include "storage/score_table.h"
#include "storage/shared_table.h"
#include "storage/version.h"

namespace {
using namespace quorb;

const Program kProgram("quorb-scores");

// The table to list: the machine's, unless --mine or there is none; then the player's own.
// Nothing once it has said why it cannot.
std::optional<std::pair<ScoreTable, ListedTable>> tableToList(bool mine) {
    RealFileSystem disk;
    ListedTable listed = ListedTable::own;
    try {
        if (const auto shared = sharedScoresPath(); shared && !mine) {
            SystemCredentials credentials;
            ScoreTable table = readSharedScores(disk, *shared, credentials.groupNamed(kSharedGroup),
                                                kProgram.lockWait());
            // A machine table that does not exist yet falls through to the player's own, marked as
            // standing in for it. One that cannot be read does not: the FileError ends the search.
            if (table.exists) {
                return std::pair(std::move(table), ListedTable::machine);
            }
            listed = ListedTable::ownForNoMachine;
        }
        const Places places = placesFromEnvironment();
        if (!places.scores) {
            kProgram.fail(
                "cannot tell where the score table is: neither XDG_DATA_HOME (an absolute path) "
                "nor HOME is set");
            return std::nullopt;
        }
        return std::pair(readScores(disk, *places.scores, kProgram.lockWait()), listed);
    } catch (const FileError& error) {
        kProgram.fail(error.what());
        return std::nullopt;
    }
}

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
    std::optional<std::pair<ScoreTable, ListedTable>> found = tableToList(options.mine);
    if (!found) {
        return kFailed;
    }
    // Read now, because the table is moved from on the next line.
    const std::size_t damaged = found->first.damaged;
    const std::string text = scoresText(std::move(found->first), options, found->second);
    std::fputs(text.c_str(), stdout);
    // The status is settled here, so damaged entries add a note but do not change it.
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
