#pragma once

#include <filesystem>
#include <optional>

namespace quorb {

/// Where recordings and scores live. Each is nothing when neither its XDG variable (an
/// absolute path) nor HOME says where.
struct Places {
    std::optional<std::filesystem::path> games;   ///< $XDG_STATE_HOME/quorb/games
    std::optional<std::filesystem::path> scores;  ///< $XDG_DATA_HOME/quorb/scores
};

/// The places from the environment: XDG_STATE_HOME (else ~/.local/state) and XDG_DATA_HOME
/// (else ~/.local/share); a relative XDG value is ignored, as the XDG rules say.
Places placesFromEnvironment();

/// The same from given values (nullptr for unset), for tests.
Places placesFrom(const char* stateHome, const char* dataHome, const char* home);

}  // namespace quorb
