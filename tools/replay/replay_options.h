#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorb {

/// Which recorded game to play: a file, a rank of the score table quorb-scores lists (the
/// machine's, or the player's own), or the newest recording.
struct GameChoice {
    enum class Kind { file, rank, last };
    Kind kind = Kind::file;
    std::string file;      ///< for Kind::file
    std::size_t rank = 0;  ///< for Kind::rank, from 1
    bool operator==(const GameChoice& other) const = default;
};

/// What quorb-replay was asked to do.
struct ReplayOptions {
    enum class Mode { play, check, cast, html };
    Mode mode = Mode::play;
    bool help = false;
    bool version = false;
    /// --all: a rank counts every game of the table, the seeded and debug ones too.
    bool all = false;
    std::string castFile;             ///< where --cast or --html writes; "-" is standard output
    GameChoice game;                  ///< for play, cast and html
    std::vector<GameChoice> checked;  ///< for --check, in the order given
    /// --mine: a rank counts the player's own table, not the machine's.
    bool mine = false;
    /// --cast - or --html - writes the cast or its page to standard output (a file named - is
    /// ./-).
    bool castToStdout() const {
        return (mode == Mode::cast || mode == Mode::html) && castFile == "-";
    }
    bool operator==(const ReplayOptions& other) const = default;
};

/// The options of a command line (without the program's name), or one line on what is
/// wrong with it. A word of digits is a rank and "last" the newest recording; a file of such
/// a name is given as ./NAME. --check takes any number of games, the others one.
std::variant<ReplayOptions, std::string> parseReplayOptions(
    const std::vector<std::string_view>& args);

/// The lines that show how the program is called, for a bad command line.
std::string replayUsageLines();
/// The help: how it is called, what each option does, and the keys while it plays.
std::string replayHelp();

}  // namespace quorb
