#include "sim/run/headless.h"

#include <algorithm>
#include <limits>

#include "console/console.h"
#include "console/quit.h"
#include "game/reckoning.h"
#include "game/startup.h"
#include "record/recording_keys.h"
#include "sim/run/policy.h"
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

namespace {
// Plays the game of seed to its end; whether it reached the reckoning.
bool playToTheEnd(Game& game, const GameSettings& settings, std::uint32_t seed) {
    seedGenerator(game, seed);
    try {
        runGame(game, commandWords(settings));
        return true;
    } catch (const QuitProgram&) {
        // No policy quits; a game cut short is still counted as it stands.
        return false;
    }
}

GameResult resultOf(const Game& game, std::uint32_t seed) {
    GameResult result;
    result.ending = endingOf(game.devotee);
    result.score = game.devotee.score;
    result.turns = game.devotee.turn;
    result.deepestLevel = deepestLevel(game);
    result.answered = game.deity.answered;
    result.ignored = game.deity.ignored;
    result.punished = game.deity.punished;
    result.sacrificeWorth = game.deity.sacrifices;
    result.tithe = titheOf(result.score, result.ending);
    result.role = game.deity.role;
    result.alignment = game.deity.alignment;
    result.seed = seed;
    result.devoteeRace = game.devotee.race;
    result.devoteeRole = game.devotee.role;
    result.devoteeGender = game.devotee.gender;
    return result;
}
}  // namespace

GameResult playHeadless(const GameSettings& settings, std::uint32_t seed, DrawSource* draws) {
    PolicyKeys keys(settings.policy, seed);
    Console console(keys);
    console.setDiscarding(true);
    Game game(console);
    keys.watch(game);
    game.random.setSource(draws);
    playToTheEnd(game, settings, seed);
    return resultOf(game, seed);
}

RecordedGame recordHeadless(const GameSettings& settings, std::uint32_t seed) {
    RecordedGame recorded;
    PolicyKeys policy(settings.policy, seed);
    // Key i (from 1) at i seconds; a game of more keys than 32-bit milliseconds hold keeps
    // the last second.
    std::uint32_t seconds = 0;
    const auto clock = [&seconds] {
        seconds = std::min(seconds + 1, std::numeric_limits<std::uint32_t>::max() / 1000);
        return seconds * 1000;
    };
    RecordingKeys keys(policy, clock,
                       [&](const RecordedKey& key) { recorded.keys.push_back(key); });
    Console console(keys);
    console.setDiscarding(true);
    Game game(console);
    policy.watch(game);
    keys.watch(game);
    const bool reached = playToTheEnd(game, settings, seed);
    recorded.result = resultOf(game, seed);
    recorded.outcome = outcomeOf(game, reached, keys.inputEnded());
    return recorded;
}

}  // namespace quorb
