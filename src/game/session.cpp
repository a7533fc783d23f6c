/*
 * Plays one game on a key source and boils its records down to a GameSummary. The constructor
 * readies the console and the game, play() runs it and settles how it ended, and summaryOf copies
 * the figures of the god and the chosen one, working out the tithe from score and ending.
 */
#include "game/session.h"

#include <utility>

#include "console/keys.h"
#include "console/quit.h"
#include "data/races.h"
#include "data/roles.h"
#include "game/reckoning.h"
#include "game/startup.h"

namespace quorb {

GameSummary summaryOf(const Game& game, Ending ending) {
    const Deity& deity = game.deity;
    const Devotee& devotee = game.devotee;
    GameSummary summary;
    summary.ending = ending;
    summary.begun = game.stage != Stage::selection;
    summary.score = devotee.score;
    summary.tithe = titheOf(devotee.score, ending);
    summary.turns = devotee.turn;
    summary.deepest = deepestLevel(game);
    summary.god = deity.name;
    summary.role = deity.role;
    summary.alignment = deity.alignment;
    // Before the set-up the role is 0, so row 0 of the table must exist.
    summary.profession = roleTable[deity.role].name;
    summary.alignmentName = deity.alignmentName;
    summary.answered = deity.answered;
    summary.ignored = deity.ignored;
    summary.punished = deity.punished;
    summary.sacrificeWorth = deity.sacrifices;
    summary.debug = devotee.debugMode;
    summary.devoteeRace = devotee.race;
    summary.devoteeRole = devotee.role;
    summary.devoteeGender = devotee.gender;
    summary.raceName = devotee.raceName;
    summary.genderWord = genderWords[devotee.gender][kGenderWord];
    summary.devoteeProfession = devotee.roleName;
    summary.rankTitle = devotee.rankTitle;
    return summary;
}

GameSession::GameSession(KeySource& keys, SessionSetup setup)
    : words_(std::move(setup.words)), console_(keys, setup.height, setup.display), game_(console_) {
    console_.setDiscarding(setup.discardOutput);
    seedGenerator(game_, setup.seed);
    keys.watch(game_);
}

GameSummary GameSession::play() {
    try {
        runGame(game_, words_);
        ending_ = endingOf(game_.devotee);
    } catch (const QuitProgram&) {
        // QuitProgram covers the quit key, the usage text and the end of input alike; the console
        // tells the last one apart.
        ending_ = console_.inputEnded() ? Ending::interrupted : Ending::left;
    }
    console_.present();
    return summary();
}

}  // namespace quorb
