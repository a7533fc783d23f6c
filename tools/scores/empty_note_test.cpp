/*
 * Takes one table through the cases in turn, from missing to empty to holding debug games, and
 * compares the whole note each time.
 */
#include "scores/empty_note.h"

#include <gtest/gtest.h>

namespace quorb {
namespace {

TEST(EmptyNote, EmptyListSaysWhy) {
    ScoreTable table;
    EXPECT_EQ(emptyListNote(table, false),
              "No scores yet: no game has reached its final reckoning.\n");
    table.exists = true;
    EXPECT_EQ(emptyListNote(table, false), "No scores yet: the table holds no game.\n");
    // The debug mark alone is enough to set a game apart.
    ScoreEntry debug;
    debug.debug = true;
    table.entries.push_back(debug);
    EXPECT_EQ(emptyListNote(table, false),
              "No scores yet but 1 game of a given seed or in debug mode, which --all lists.\n");
    table.entries.push_back(table.entries.back());
    EXPECT_EQ(emptyListNote(table, false),
              "No scores yet but 2 games of a given seed or in debug mode, which --all lists.\n");
    // The same two games are still there; all takes precedence over their count.
    EXPECT_EQ(emptyListNote(table, true), "No scores yet: the table holds no game.\n");
}

}  // namespace
}  // namespace quorb
