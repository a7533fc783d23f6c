#pragma once

#include "console/console.h"
#include "console/scripted_keys.h"
#include "state/game.h"
#include "support/screen_dump.h"
#include "support/scripted_draws.h"

namespace quorb::testing {

/// A game on an in-memory screen with scripted keys and a seeded generator. Scripted draws,
/// when set, replace the generator.
struct TestGame {
    explicit TestGame(std::uint32_t seed = 1, int height = Screen::kDefaultHeight)
        : console(keys, height), game(console) {
        seedGenerator(game, seed);
    }
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    /// Draws from now on come from draws, which the caller fills.
    ScriptedDraws& scriptDraws() {
        game.random.setSource(&draws);
        return draws;
    }
    const Screen& screen() const { return console.screen(); }
    std::string row(int r) const { return console.screen().trimmedRow(r); }
    std::string shown() const { return dump(console.screen()); }

    ScriptedKeys keys;
    Console console;
    Game game;
    ScriptedDraws draws;
};

}  // namespace quorb::testing
