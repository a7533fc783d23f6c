#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorb {

/// The most games -n may ask for; ranks then stay within five digits.
inline constexpr std::size_t kMostListed = 99999;

/// What quorb-scores was asked to list.
struct ScoresOptions {
    std::size_t count = 10;
    bool all = false;         ///< seeded and debug games too, ranked with the others
    bool recordings = false;  ///< --long: each game's recording named below its row
    bool mine = false;        ///< --mine: the player's own table, not the machine's
    bool help = false;
    bool version = false;
};

/// Reads the arguments after the program's name, with getopt_long; a one-line reason when
/// they are refused. From one thread at a time, as getopt keeps its place in libc's globals.
std::variant<ScoresOptions, std::string> parseScoresOptions(
    const std::vector<std::string_view>& args);

/// The usage text, ending in a line feed.
std::string scoresUsage();

}  // namespace quorb
