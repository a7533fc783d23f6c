/*
 * Plays one game from start to end without a terminal and boils it down to a GameResult. The
 * settings become command-line words, a console fed by the policy's keys takes the player's place,
 * and the figures are read from the game's state once runGame returns or QuitProgram cuts it
 * short.
 */
#include "headless.h"

#include "console/console.h"
#include "console/quit.h"
#include "game/reckoning.h"
#include "game/startup.h"
#include "state/game.h"

namespace quorb {

CommandWords commandWords(const GameSettings& settings) {
    CommandWords words;
    if (settings.role != '\0') {
        words.emplace_back("-p");
        words.emplace_back(1, settings.role);
    }
    if (settings.alignment != '\0') {
        words.emplace_back("-a");
        words.emplace_back(1, settings.alignment);
    }
    if (settings.debug) {
        words.emplace_back("-D");
    }
    return words;
}

GameResult playHeadless(const GameSettings& settings, std::uint32_t seed, DrawSource* draws) {
    PolicyKeys keys(settings.policy, seed);
    Console console(keys);
    console.setDiscarding(true);
    Game game(console);
    // The keys exist before the console and the console before the game, so the keys can be given
    // the game only here, ahead of runGame.
    keys.watch(game);
    seedGenerator(game, seed);
    game.random.setSource(draws);
    try {
        runGame(game, commandWords(settings));
    } catch (const QuitProgram&) {
        // No policy quits; a game cut short is still counted as it stands.
    }
    GameResult result;
    result.ending = endingOf(game.devotee);
    result.score = game.devotee.score;
    result.turns = game.devotee.turn;
    result.deepestLevel = deepestLevel(game);
    result.answered = game.deity.answered;
    result.ignored = game.deity.ignored;
    result.punished = game.deity.punished;
    result.sacrificeWorth = game.deity.sacrifices;
    // Worked out from two fields of the result, so score and ending must be filled in first.
    result.tithe = titheOf(result.score, result.ending);
    result.role = game.deity.role;
    result.alignment = game.deity.alignment;
    result.seed = seed;
    return result;
}

}  // namespace quorb
