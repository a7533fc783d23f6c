#include "game/play_loop.h"

#include <cmath>
#include <string>
#include <string_view>

#include "adventure/events.h"
#include "console/output.h"
#include "console/prompts.h"
#include "console/status.h"
#include "data/roles.h"
#include "state/game.h"
#include "state/numeric.h"

namespace quorb {

namespace {
constexpr auto kRegeneration = static_cast<std::int16_t>(Game::hitPointRegen);
constexpr float kDeathShare = 0.9F;
constexpr float kTitheShare = 0.1F;

// The score times a single-precision share, rounded down.
std::int32_t shareOf(std::int32_t score, float share) {
    return static_cast<std::int32_t>(
        std::floor(static_cast<double>(score) * static_cast<double>(share)));
}

void printLine(Console& console, std::string_view text) { printText(console, text, Line::end); }

// Reports how the quest ended, applies the cut at death, and names the ending.
std::string_view closeQuest(Game& game) {
    Devotee& devotee = game.devotee;
    Console& console = game.console;
    if (devotee.amuletOffered == 1) {
        return "sacrificing the Amulet";
    }
    if (devotee.quit == 1) {
        printTemplate(console, "What the?_!? Your chosen one just quit & quest_!",
                      {devotee.pronounPossessive});
        printLine(console, "All the other gods laugh at you.");
        return "quitting";
    }
    devotee.score = shareOf(devotee.score, kDeathShare);
    printLine(console, "Argh! Your chosen one just died!");
    printLine(console, "All the other gods laugh at you.");
    return "dying";
}

void showReckoning(Game& game, std::string_view ending) {
    const Devotee& devotee = game.devotee;
    Console& console = game.console;
    printLine(console, "");
    drawStatus(game);
    morePause(console, 0);
    printLine(console, "");
    printLine(console, "");
    const std::string_view plural = devotee.score == 1 ? "" : "s";
    printText(console, "Your chosen one scored");
    printInteger(console, devotee.score);
    std::string tail = " point";
    tail += plural;
    tail += " before ";
    tail += ending;
    tail += '.';
    printLine(console, tail);
    if (devotee.quit == 1) {
        printTemplate(console, "Because & quit, you get none of that.", {devotee.pronounSubject});
    } else {
        printText(console, "Your tithe of that is");
        printReal(console, static_cast<float>(shareOf(devotee.score, kTitheShare)));
        printLine(console, " points.");
    }
}
}  // namespace

void playGame(Game& game) {
    const RoleInfo& role = roleTable[static_cast<std::size_t>(game.deity.role)];
    printTemplate(game.console, "&, &, & protector of &.",
                  {role.greeting, game.deity.name, game.deity.alignmentName, role.plural});
    printLine(game.console, "Your chosen one has just entered the dungeon.");
    printLine(game.console, "...");
    while (devoteeActive(game.devotee)) {
        playTurn(game);
    }
    const std::string_view ending = closeQuest(game);
    showReckoning(game, ending);
}

void playTurn(Game& game) {
    Devotee& devotee = game.devotee;
    devotee.turn = static_cast<std::int16_t>(devotee.turn + 1);
    devotee.turnsOnLevel = static_cast<std::int16_t>(devotee.turnsOnLevel + 1);
    if (devotee.prayerTimeout > 0) {
        devotee.prayerTimeout = maxInt(0, static_cast<std::int16_t>(devotee.prayerTimeout - 1));
    }
    devotee.hitPoints = static_cast<std::int16_t>(devotee.hitPoints + kRegeneration);
    if (devotee.hitPoints > devotee.maxHitPoints) {
        devotee.hitPoints = devotee.maxHitPoints;
    }
    playTurnEvent(game);
    drawStatus(game);
}

}  // namespace quorb
