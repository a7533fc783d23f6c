#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen.h"
#include "selection/command_line.h"
#include "state/ending.h"
#include "state/game.h"

namespace quorb {

class Display;
class KeySource;

/// What a game leaves once it is over: how it ended, the figures of its reckoning, the god and
/// the chosen one. The recording, the score line and quorb-sim all take it from here.
struct GameSummary {
    Ending ending = Ending::interrupted;
    /// The god was chosen and the chosen one created; before that no game was played.
    bool begun = false;
    std::int32_t score = 0;    ///< as the reckoning left it, cut at death
    std::int32_t tithe = 0;    ///< the god's: titheOf(score, ending)
    std::int32_t turns = 0;    ///< the turns played
    std::int32_t deepest = 0;  ///< the deepest dungeon level reached

    std::string god;                  ///< the god's name; empty before the set-up
    std::int16_t role = 0;            ///< the god's profession row 1..13; 0 before the set-up
    std::int16_t alignment = 0;       ///< the god's alignment row 1..3; 0 before the set-up
    std::string_view profession;      ///< the god's profession, as the role table names it
    std::string alignmentName;        ///< "Lawful", "Neutral" or "Chaotic"
    std::int32_t answered = 0;        ///< prayers and pleas helped or granted
    std::int32_t ignored = 0;         ///< prayers and pleas ignored
    std::int32_t punished = 0;        ///< prayers and pleas smitten
    std::int32_t sacrificeWorth = 0;  ///< the worth of every sacrifice received
    bool debug = false;               ///< played in debug mode

    std::int16_t devoteeRace = 0;    ///< the chosen one's race row 1..5; 0 before creation
    std::int16_t devoteeRole = 0;    ///< its profession row, 7 for a Priest(ess)
    std::int16_t devoteeGender = 0;  ///< 1 female, 2 male; 0 before creation
    std::string raceName;            ///< as the chosen one's status row names it
    std::string_view genderWord;     ///< "female" or "male"
    std::string devoteeProfession;   ///< in the form of its gender: "Priestess", "Caveman"
    std::string rankTitle;           ///< its rank when the game ended
};

/// The summary of a game that ended so: the ending is the reckoning's (endingOf) when it was
/// reached, "left" or "interrupted" when the game stopped short of it.
GameSummary summaryOf(const Game& game, Ending ending);

/// What a game session is played with, besides its key source.
struct SessionSetup {
    std::uint32_t seed = 0;               ///< the generator's seed, as QUORB_SEED gives it
    CommandWords words;                   ///< the command line's words
    int height = Screen::kDefaultHeight;  ///< the screen model's rows
    Display* display = nullptr;           ///< where the screen is shown; nothing: nowhere
    bool discardOutput = false;           ///< headless: what the rules write is dropped unseen
};

/// One whole game, from the choice of a god to its end, on a key source: the one place that
/// makes the console and the game, seeds the generator, lets the keys watch the game and plays
/// it. Whatever plays a game (quorb, a replay, quorb-sim, the tests) plays it through this.
class GameSession {
  public:
    GameSession(KeySource& keys, SessionSetup setup);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The game, for what must reach it before it is played (a draw source in a test).
    Game& game() { return game_; }
    const Game& game() const { return game_; }
    const Screen& screen() const { return console_.screen(); }

    /// Plays the game to its end, then shows the last screen. The quit key, the usage text and
    /// the end of input end it early, as the endings "left" and "interrupted"; any other
    /// failure (the terminal, standard output) is thrown, and summary() then says how the game
    /// stood.
    GameSummary play();

    /// The game as it stands: with the ending play() decided, or "interrupted" before that.
    GameSummary summary() const { return summaryOf(game_, ending_); }

  private:
    CommandWords words_;
    Console console_;
    Game game_;
    Ending ending_ = Ending::interrupted;
};

}  // namespace quorb
