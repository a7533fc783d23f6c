/*
 * Takes a game from its seed and command words to its end. setUpGame settles the god, from the
 * options or else from the menus, and runGame then creates the chosen one, tells the introduction
 * and hands over to playGame.
 */
#include "game/startup.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "adventure/creation.h"
#include "adventure/story.h"
#include "console/output.h"
#include "game/play_loop.h"
#include "selection/deity.h"
#include "selection/title.h"
#include "state/game.h"
#include "text/whole_number.h"

namespace quorb {

std::uint32_t clockSeed(double seconds) {
    const long long whole = std::llrint(seconds);  // the default rounding: halves to even
    return static_cast<std::uint32_t>(whole % 32766);
}

std::uint32_t clockSeedNow() {
    using std::chrono::system_clock;
    const auto now = system_clock::now();
    const std::time_t utc = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&utc, &local);
    const auto sinceSecond = now - system_clock::from_time_t(utc);
    // The division drops the last digit: 267 milliseconds make 26 hundredths.
    const auto hundredths =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
    // Local time, as seconds since 1970: the UTC count moved by the zone's offset.
    const double seconds = static_cast<double>(utc) + static_cast<double>(local.tm_gmtoff) +
                           static_cast<double>(hundredths) / 100.0;
    return clockSeed(seconds);
}

std::optional<std::uint32_t> parseSeed(std::string_view text) {
    return wholeNumber<std::uint32_t>(text);
}

void setUpGame(Game& game, const CommandWords& words) {
    // Options left from an earlier selection would otherwise count as chosen now.
    game.selection = Selection{};
    parseOptions(game, words);
    // Zero means not chosen; one missing choice is enough to bring the title.
    if (game.selection.chosenRole == 0 || game.selection.chosenAlignment == 0) {
        showTitle(game);
        chooseDeity(game);
    }
    setUpDeity(game, game.selection.chosenRole, game.selection.chosenAlignment);
}

void runGame(Game& game, const CommandWords& words) {
    setUpGame(game, words);
    createDevotee(game, game.deity.role, game.deity.alignment, game.selection.debugOption);
    // The stage moves on only once the chosen one exists, because summaryOf takes it as the sign
    // that a game was begun.
    game.stage = Stage::introduction;
    clearScreen(game.console);
    showIntroduction(game);
    clearScreen(game.console);
    playGame(game);
}

}  // namespace quorb
