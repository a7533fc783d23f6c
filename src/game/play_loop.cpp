/*
 * Runs a quest from the greeting to the reckoning on the Game passed in. playGame repeats playTurn
 * while devoteeActive holds, testing before each turn, so a Devotee who starts out inactive gets
 * no turn at all.
 */
#include "game/play_loop.h"

#include <string_view>

#include "adventure/events.h"
#include "console/output.h"
#include "console/status.h"
#include "data/roles.h"
#include "game/reckoning.h"
#include "state/game.h"
#include "state/patience.h"

namespace quorb {

namespace {
// The cast drops the fraction, so 6.25 heals 6 points a turn.
constexpr auto kRegeneration = static_cast<std::int16_t>(Game::hitPointRegen);

void printLine(Console& console, std::string_view text) { printText(console, text, Line::end); }
}  // namespace

void playGame(Game& game) {
    game.stage = Stage::quest;
    const RoleInfo& role = roleTable[game.deity.role];
    printTemplate(game.console, "&, &, & protector of &.",
                  {role.greeting, game.deity.name, game.deity.alignmentName, role.plural});
    printLine(game.console, "Your chosen one has just entered the dungeon.");
    printLine(game.console, "...");
    while (devoteeActive(game.devotee)) {
        playTurn(game);
    }
    game.stage = Stage::reckoning;
    showReckoning(game);
}

void playTurn(Game& game) {
    Devotee& devotee = game.devotee;
    devotee.turn = static_cast<std::int16_t>(devotee.turn + 1);
    devotee.turnsOnLevel = static_cast<std::int16_t>(devotee.turnsOnLevel + 1);
    countDownPrayerTimeout(devotee);
    devotee.hitPoints = static_cast<std::int16_t>(devotee.hitPoints + kRegeneration);
    if (devotee.hitPoints > devotee.maxHitPoints) {
        devotee.hitPoints = devotee.maxHitPoints;
    }
    // The event follows the healing and its damage is not healed until the next turn: 5 of 5 less
    // 6 shows as -1 on the status row.
    playTurnEvent(game);
    drawStatus(game);
}

}  // namespace quorb
