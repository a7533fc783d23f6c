/*
 * Finds the recording a player chose, loads it, and words the outcome of its replay. A choice
 * becomes a path by way of the file name, the games folder or a score table. That path can then be
 * loaded, with the game's version checked, and the result of a replay goes to the functions at the
 * end. Failures to read files become one line of text for the player, held in the variant's
 * string, so a caller has to look at which alternative it got.
 */
#include "replay/replay_source.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "record/recording_file.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/score_table.h"
#include "storage/shared_table.h"

namespace quorb {

namespace {

std::string gamesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " game" : " games");
}

// Where the games a rank without --all skips are to be found.
std::string apartNote(std::size_t apart) {
    // With nothing set apart the note is empty, and the refusal ends at the count of games.
    if (apart == 0) {
        return {};
    }
    return " (" + std::to_string(apart) + " seeded or debug " +
           (apart == 1 ? "game is" : "games are") + " ranked with --all)";
}

constexpr std::string_view kNoGames = "no games folder: neither XDG_STATE_HOME nor HOME says where";

// The ranked games of the table a rank counts, and whether it is the machine's.
struct RankedTable {
    std::vector<ScoreEntry> games;
    std::size_t apart = 0;  // the games ranked only with --all, when it was not given
    bool machine = false;
};

// The table is taken by value so that its entries can be moved into the ranking instead of copied.
RankedTable rankedOf(ScoreTable scores, bool all, bool machine) {
    RankedTable table;
    table.machine = machine;
    if (!all) {
        // The count has to come before the move below, which gives the entries away. With --all
        // nothing is set apart, so apart stays 0.
        table.apart = static_cast<std::size_t>(
            std::count_if(scores.entries.begin(), scores.entries.end(),
                          [](const ScoreEntry& entry) { return !isOrdinary(entry); }));
    }
    table.games = rankedScores(std::move(scores), all);
    return table;
}

// The machine's table unless the player's own is asked for or there is none; else why not.
std::variant<RankedTable, std::string> rankedTable(FileSystem& files, bool all,
                                                   const Places& places, const LockWait& wait,
                                                   const MachineTable& machine) {
    try {
        // The player's own table is used for --mine, for a quorb built without a machine's table,
        // and when the shared file does not exist. A shared table that is there but cannot be
        // accepted throws instead, so its error is told and the ranks do not quietly come from
        // another table.
        if (machine.path && !machine.mine) {
            ScoreTable shared = readSharedScores(files, *machine.path, machine.group, wait);
            if (shared.exists) {
                return rankedOf(std::move(shared), all, true);
            }
        }
        if (!places.scores) {
            return std::string("no score table: neither XDG_DATA_HOME nor HOME says where");
        }
        return rankedOf(readScores(files, *places.scores, wait), all, false);
    } catch (const FileError& error) {
        return std::string(error.what());
    }
}

}  // namespace

std::variant<std::filesystem::path, std::string> recordingPath(FileSystem& files,
                                                               const GameChoice& choice, bool all,
                                                               const Places& places,
                                                               const LockWait& wait,
                                                               const MachineTable& machine) {
    if (choice.kind == GameChoice::Kind::file) {
        // The file is not looked for here; loadRecording reports one that cannot be read. The
        // explicit path matters: a bare std::string would land in the variant as a refusal.
        return std::filesystem::path(choice.file);
    }
    if (choice.kind == GameChoice::Kind::last) {
        if (!places.games) {
            // The conversion is needed, because a string_view turns into a path by itself but into
            // a std::string only when asked. Without it the message would be returned as a file to
            // open.
            return std::string(kNoGames);
        }
        const std::vector<std::filesystem::path> recordings = listRecordings(files, *places.games);
        if (recordings.empty()) {
            return "no recordings in " + places.games->string();
        }
        // listRecordings puts the newest last.
        return recordings.back();
    }
    auto found = rankedTable(files, all, places, wait, machine);
    if (const auto* problem = std::get_if<std::string>(&found)) {
        return *problem;
    }
    const RankedTable& table = std::get<RankedTable>(found);
    const std::string listed =
        std::string("quorb-scores") + (machine.mine ? " --mine" : "") + (all ? " --all" : "");
    const std::string rank = std::to_string(choice.rank);
    // Ranks count from 1, so the last valid one equals the size. Rank 5 of 4 games is refused,
    // along with how many more --all would rank.
    if (choice.rank > table.games.size()) {
        return listed + " has no rank " + rank + ": it ranks " + gamesText(table.games.size()) +
               apartNote(table.apart);
    }
    // The rank must be at least 1, as gameChoice ensures: 0 would wrap round to a huge index.
    const ScoreEntry& game = table.games[choice.rank - 1];
    // Only the machine's table mixes players. Entries of the player's own table are not compared
    // by name, even when that table stands in for an absent shared one.
    if (table.machine && game.user != machine.user) {
        return "rank " + rank + " of " + listed + " is " + game.user +
               "'s game: its recording is theirs, not yours to replay";
    }
    if (game.recording.empty()) {
        return "rank " + rank + " of " + listed + " has no recording";
    }
    // A name with a slash is a path in its own right and needs no games folder, so it is returned
    // before the folder is asked for.
    if (game.recording.find('/') != std::string::npos) {
        return std::filesystem::path(game.recording);
    }
    if (!places.games) {
        return std::string(kNoGames);
    }
    return *places.games / game.recording;
}

std::variant<Recording, std::string> loadRecording(FileSystem& files,
                                                   const std::filesystem::path& file,
                                                   std::string_view version, bool otherVersion) {
    std::string text;
    try {
        text = readWholeFile(files, file);
    } catch (const FileError& error) {
        return std::string(error.what());
    }
    ParsedRecording parsed = parseRecording(text);
    if (!parsed.recording) {
        return file.string() + ": " + parsed.problem;
    }
    // The version is known only once the text is parsed, so a damaged file is reported as such
    // first. The two versions must be equal as text; no range of versions is taken as compatible.
    if (parsed.recording->version != version && !otherVersion) {
        return file.string() + ": recorded by quorb " + parsed.recording->version +
               ", which this quorb-replay " + std::string(version) + " cannot play again";
    }
    // The move is spelled out because returning a part of a local object would copy it, keys and
    // all.
    return std::move(*parsed.recording);
}

std::string stepPlace(const ReplayResult& result, const Recording& recording) {
    if (result.inStep) {
        return "in step";
    }
    // No first mismatch on a replay out of step means that no key was found to differ, only the
    // end.
    return result.firstMismatch ? "out of step at key " + std::to_string(*result.firstMismatch) +
                                      " of " + std::to_string(recording.keys.size())
                                : "out of step at the end";
}

std::string stepText(const ReplayResult& result, const Recording& recording,
                     std::string_view version) {
    std::string text = stepPlace(result, recording);
    if (result.inStep) {
        return text;
    }
    text += ": " + result.why;
    if (recording.version != version) {
        text += " (recorded by quorb " + recording.version + ", replayed by " +
                std::string(version) + ")";
    }
    return text;
}

std::string endLine(const ReplayResult& result, const Recording& recording,
                    std::optional<std::size_t> quitAt) {
    const std::string keys = std::to_string(recording.keys.size());
    // Quitting comes first: a replay left early has not reached its end, so neither "in step" nor
    // a mismatch is reported, even if one was already found.
    if (quitAt) {
        return "replay ended: quit at key " + std::to_string(*quitAt) + " of " + keys;
    }
    if (result.inStep) {
        return "replay ended: in step (" + keys + (recording.keys.size() == 1 ? " key)" : " keys)");
    }
    return "replay ended: " + stepPlace(result, recording);
}

}  // namespace quorb
