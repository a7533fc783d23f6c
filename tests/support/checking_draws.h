#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "state/game.h"
#include "state/random.h"

namespace quorb::testing {

/// The real generator's words, with the records checked at every draw once the god is chosen:
/// the rules' invariants hold whenever the dice are rolled, and a new turn's first draw comes
/// right after its regeneration. Only the blow that ends the quest may leave hit points below
/// 0, so no draw ever sees them there; check(true) at the end of a game allows it.
class CheckingDraws : public DrawSource {
  public:
    CheckingDraws(std::uint32_t seed, const Game& game)
        : generator_(Random::generatorFor(seed)), game_(game) {}

    std::uint32_t nextWord(const DrawRequest& /*request*/) override {
        check(false);
        return generator_.next();
    }

    void check(bool gameOver) {
        const Devotee& devotee = game_.devotee;
        ++checks;
        if (game_.stage == Stage::selection) {
            return;  // still choosing the god
        }
        // Plain tests first: a check runs at every draw, millions of times.
        const bool newTurn = devotee.turn != turn_;
        const bool movedLevel = level_ != 0 && devotee.dungeonLevel != level_;
        const bool holds =
            (!newTurn || (devotee.turn > turn_ && devotee.hitPoints <= devotee.maxHitPoints)) &&
            (devotee.hitPoints >= 0 || gameOver) && devotee.equipment >= 0 &&
            devotee.prayerTimeout >= 0 && devotee.dungeonLevel >= 1 && devotee.dungeonLevel <= 65 &&
            // The flags only ever go from false to true.
            (devotee.hasAmulet || !hasAmulet_) && (devotee.quit || !quit_) &&
            (devotee.amuletOffered || !offered_) &&
            (!movedLevel || (game_.levelTurns[static_cast<std::size_t>(level_)] == turnsOnLevel_ &&
                             std::abs(devotee.dungeonLevel - level_) == 1));
        if (!holds) {
            ADD_FAILURE() << "turn " << devotee.turn << " (last seen " << turn_ << "): hit points "
                          << devotee.hitPoints << " of " << devotee.maxHitPoints << ", equipment "
                          << devotee.equipment << ", timeout " << devotee.prayerTimeout
                          << ", level " << devotee.dungeonLevel << " (was " << level_
                          << ", its turns " << turnsOnLevel_ << ", kept "
                          << game_.levelTurns[static_cast<std::size_t>(std::max<int>(level_, 0))]
                          << "), flags " << devotee.hasAmulet << devotee.quit
                          << devotee.amuletOffered << " (were " << hasAmulet_ << quit_ << offered_
                          << ")";
        }
        turn_ = devotee.turn;
        hasAmulet_ = devotee.hasAmulet;
        quit_ = devotee.quit;
        offered_ = devotee.amuletOffered;
        level_ = devotee.dungeonLevel;
        turnsOnLevel_ = devotee.turnsOnLevel;
    }

    std::uint64_t checks = 0;

  private:
    Pcg32 generator_;
    const Game& game_;
    std::int16_t turn_ = 0;
    bool hasAmulet_ = false;
    bool quit_ = false;
    bool offered_ = false;
    std::int16_t level_ = 0;
    std::int16_t turnsOnLevel_ = 0;
};

}  // namespace quorb::testing
