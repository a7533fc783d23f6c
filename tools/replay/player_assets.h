#pragma once

#include <cstddef>
#include <string_view>

namespace quorb {

/// The web player that a page of a cast holds: asciinema-player's standalone bundle, built
/// into the program from third_party/asciinema-player.
struct PlayerAssets {
    std::string_view script;   ///< the whole player, one script
    std::string_view style;    ///< its stylesheet
    std::string_view version;  ///< its release, as "3.18.0"
    std::string_view author;   ///< who holds its copyright
    std::string_view license;  ///< its licence's SPDX name, as "Apache-2.0"
};

/// The player built in.
PlayerAssets playerAssets();

}  // namespace quorb
