/*
 * Picks the folders for recordings and scores from environment values: a usable XDG value wins,
 * else a path under HOME, else nothing, and each of the two is decided apart from the other.
 */
#include "storage/places.h"

#include <cstdlib>

namespace quorb {

namespace {
// XDG asks for absolute paths and for relative ones to be ignored.
std::optional<std::filesystem::path> base(const char* xdg, const char* home, const char* fallback) {
    // The nullptr test must come first, as xdg[0] reads through the pointer; an empty value falls
    // to HOME too.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg);
    }
    if (home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / fallback;
    }
    return std::nullopt;
}
}  // namespace

Places placesFrom(const char* stateHome, const char* dataHome, const char* home) {
    Places places;
    if (auto state = base(stateHome, home, ".local/state")) {
        places.games = *state / "quorb" / "games";
    }
    if (auto data = base(dataHome, home, ".local/share")) {
        places.scores = *data / "quorb" / "scores";
    }
    return places;
}

Places placesFromEnvironment() {
    return placesFrom(std::getenv("XDG_STATE_HOME"), std::getenv("XDG_DATA_HOME"),
                      std::getenv("HOME"));
}

}  // namespace quorb
