/*
 * Checks the whole output of quorb-scores for a given table, from ranking to finished text. game
 * and tableOf build tables in memory, and scoresText takes its table by value, so one table can
 * serve several calls. The cases cover the machine's table with its User column, the player's own
 * without it, the lines that explain an empty or absent table, and the widest rows.
 */
#include "scores/scores_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace quorb {
namespace {

// The score is ten times the tithe, so the tithe must stay small enough for that to fit 32 bits.
// The ending keeps its default, which prints as "died".
ScoreEntry game(std::int32_t tithe, std::string user, std::string god = "Tyr") {
    ScoreEntry entry;
    entry.ended = "2026-12-24T04:24:51Z";
    entry.tithe = tithe;
    entry.score = tithe * 10;
    entry.turns = 1627;
    entry.deepest = 23;
    entry.god = std::move(god);
    entry.profession = "Valkyrie";
    entry.seed = 5;
    entry.recording = "20261224T042451Z-5-died.quorb";
    entry.user = std::move(user);
    return entry;
}

// Marks the table as existing even with no entries, unlike a plain ScoreTable{}, which stands for
// no table at all.
ScoreTable tableOf(std::vector<ScoreEntry> entries) {
    return ScoreTable{true, std::move(entries), 0};
}

TEST(ScoresText, TheMachinesTableNamesEachGamesPlayer) {
    ScoreEntry seeded = game(70, "carol");
    seeded.seedGiven = true;
    // Deliberately out of order: the listing must rank by tithe, 90, 12, 5, and leave out the
    // seeded 70. The long login is cut to eight characters, before its escape byte is reached.
    const ScoreTable table =
        tableOf({game(5, "bob"), game(90, "alice"), seeded, game(12, "a-very-long-login\x1b[2J")});
    ScoresOptions options;
    EXPECT_EQ(scoresText(table, options, ListedTable::machine),
              "Rank User     Tithe Score Ending God, profession Turns Lvl Seed Date\n"
              "   1 alice       90   900 died   Tyr, Valkyrie    1627  23    5 2026-12-24\n"
              "   2 a-very-.    12   120 died   Tyr, Valkyrie    1627  23    5 2026-12-24\n"
              "   3 bob          5    50 died   Tyr, Valkyrie    1627  23    5 2026-12-24\n");
    options.all = true;
    // With the seeded game ranked, 70 takes second place from 12. The User column shrinks to five,
    // as the long login is no longer among the rows shown.
    options.count = 2;
    EXPECT_EQ(scoresText(table, options, ListedTable::machine),
              "Rank   User  Tithe Score Ending God, profession Turns Lvl Seed Date\n"
              "   1   alice    90   900 died   Tyr, Valkyrie    1627  23    5 2026-12-24\n"
              "   2 S carol    70   700 died   Tyr, Valkyrie    1627  23    5 2026-12-24\n");
}

TEST(ScoresText, ThePlayersOwnHaveNoUserColumnAndSayWhyWhenTheMachineHasNoTable) {
    ScoreEntry own = game(33, "");
    const ScoresOptions options;
    const std::string rows =
        "Rank Tithe Score Ending God, profession Turns Lvl Seed Date\n"
        "   1    33   330 died   Tyr, Valkyrie    1627  23    5 2026-12-24\n";
    EXPECT_EQ(scoresText(tableOf({own}), options, ListedTable::own), rows);
    EXPECT_EQ(scoresText(tableOf({own}), options, ListedTable::ownForNoMachine),
              "No score table for this machine: these are your own games.\n" + rows);
    // Both lines appear: whose table this is, then why it has no rows.
    EXPECT_EQ(scoresText(ScoreTable{}, options, ListedTable::ownForNoMachine),
              "No score table for this machine: these are your own games.\n"
              "No scores yet: no game has reached its final reckoning.\n");
    EXPECT_EQ(scoresText(tableOf({}), options, ListedTable::machine),
              "No scores yet: the table holds no game.\n");
}

TEST(ScoresText, TheWidestRowsOfTheMachineStillFitEightyColumns) {
    std::vector<ScoreEntry> entries;
    for (int i = 0; i < 300; ++i) {
        // Made with tithe 0 and raised afterwards, since game would overflow when multiplying the
        // largest tithe by ten.
        ScoreEntry entry = game(0, "averyverylongname", "Manannan Mac Lir of the Long Name");
        entry.tithe = std::numeric_limits<std::int32_t>::max() - i;
        entry.score = std::numeric_limits<std::int32_t>::min();
        entry.seed = std::numeric_limits<std::uint32_t>::max();
        entry.seedGiven = true;
        entry.debug = true;
        entry.ending = Ending::offered;
        entries.push_back(entry);
    }
    ScoresOptions options;
    options.all = true;
    options.recordings = true;
    options.count = 300;
    std::istringstream lines(scoresText(tableOf(entries), options, ListedTable::machine));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LE(line.size(), 80U) << line;
    }
    // One header, then a row and a recording line for each of the 300 games: 1 + 2 * 300.
    EXPECT_EQ(count, 601U);
}

}  // namespace
}  // namespace quorb
