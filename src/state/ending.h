#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorb {

/// How a game ended: the three endings the final reckoning decides between, then the two ways
/// a game stops short of it. Tallies and files that count the reckoning's endings keep this
/// order.
enum class Ending : std::uint8_t {
    offered,      ///< the Amulet was offered on level 65
    died,         ///< the chosen one died
    quit,         ///< the chosen one gave up the quest
    left,         ///< the player left with the quit key (or the usage text ended it)
    interrupted,  ///< input ended, a signal came, or the program died
};

/// The endings the final reckoning decides between, in order.
inline constexpr std::array<Ending, 3> kEndings = {Ending::offered, Ending::died, Ending::quit};

/// Every ending, in order.
inline constexpr std::array<Ending, 5> kAllEndings = {Ending::offered, Ending::died, Ending::quit,
                                                      Ending::left, Ending::interrupted};

/// Whether the game reached its final reckoning with this ending.
constexpr bool isReckoned(Ending ending) { return ending <= Ending::quit; }

/// Each ending's one lower-case word in recordings and score lines, in the enum's order.
inline constexpr std::array<std::string_view, kAllEndings.size()> kEndingNames = {
    "offered", "died", "quit", "left", "interrupted"};

/// The ending's word: "offered", "died", "quit", "left" or "interrupted".
constexpr std::string_view endingName(Ending ending) {
    return kEndingNames[static_cast<std::size_t>(ending)];
}

/// The ending a word names (see endingName); nothing for any other text.
constexpr std::optional<Ending> endingNamed(std::string_view word) {
    for (const Ending ending : kAllEndings) {
        if (endingName(ending) == word) {
            return ending;
        }
    }
    return std::nullopt;
}

}  // namespace quorb
