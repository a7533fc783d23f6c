/*
 * Checks listings against whole expected lines, so that padding, column order and headers are
 * pinned along with the values. The entry helper builds a game with fixed turns, level and seed,
 * and the tests change the fields their case is about; this keeps the column widths easy to work
 * out by hand. Most tests go through formatScoreList or formatScoreRows, while scoreMark and
 * godAndProfession are also called directly. The later tests push the layout to its limits with
 * the real pantheon and role tables, then with fields no game produces.
 */
#include "listing/score_columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "data/pantheons.h"
#include "data/roles.h"
#include "support/lines.h"

namespace quorb {
namespace {

using testing::linesOf;

// The tithe comes from the score by integer division: 584217 gives 58421 and 215 gives 21. The
// flags and the recording keep their defaults, which the listings show as no mark and "no
// recording".
ScoreEntry entry(std::int32_t score, std::string god, std::string profession,
                 std::string ended = "2026-12-24T04:24:51Z") {
    ScoreEntry made;
    made.score = score;
    made.tithe = score / 10;
    made.ending = Ending::died;
    made.turns = 1627;
    made.deepest = 23;
    made.god = std::move(god);
    made.profession = std::move(profession);
    made.ended = std::move(ended);
    made.seed = 4242;
    return made;
}

TEST(ScoreColumns, HeaderThenOneRowAGameRankedFromOne) {
    std::vector<ScoreEntry> ranked = {entry(584217, "Amaterasu Omikami", "Samurai"),
                                      entry(215, "Anhur", "Wizard", "2027-01-02T23:59:59Z")};
    ranked[1].ending = Ending::offered;
    ranked[1].deepest = 4;
    ranked[1].turns = 177;
    ranked[1].seed = 7;
    // Each column is as wide as its widest cell or its header: 4, 5, 6, 7, 26, 5, 3, 4 and 10 make
    // 70, and the 8 blanks between them bring the row to 78. That is within kListWidth, so the
    // dates keep their year.
    EXPECT_EQ(formatScoreList(ranked, 10, {}),
              "Rank Tithe  Score Ending  God, profession            Turns Lvl Seed Date\n"
              "   1 58421 584217 died    Amaterasu Omikami, Samurai  1627  23 4242 2026-12-24\n"
              "   2    21    215 offered Anhur, Wizard                177   4    7 2027-01-02\n");
    // The count limits the games, not the lines: the header is added to the one row.
    EXPECT_EQ(linesOf(formatScoreList(ranked, 1, {})).size(), 2U) << "-n 1: the best only";

    // One flag in each game makes a mark column of one character. With its blank the row grows
    // from 78 to exactly 80, the last width at which the year is kept.
    ranked[0].seedGiven = true;
    ranked[1].debug = true;
    EXPECT_EQ(formatScoreList(ranked, 10, {true, false}),
              "Rank   Tithe  Score Ending  God, profession            Turns Lvl Seed Date\n"
              "   1 S 58421 584217 died    Amaterasu Omikami, Samurai  1627  23 4242 2026-12-24\n"
              "   2 D    21    215 offered Anhur, Wizard                177   4    7 2027-01-02\n");
}

TEST(ScoreColumns, AMarkColumnWithNoMarkIsLeftOut) {
    const std::vector<ScoreEntry> ranked = {entry(5000, "Tyr", "Valkyrie")};
    const std::string plain = formatScoreList(ranked, 10, {});
    EXPECT_EQ(plain,
              "Rank Tithe Score Ending God, profession Turns Lvl Seed Date\n"
              "   1   500  5000 died   Tyr, Valkyrie    1627  23 4242 2026-12-24\n");
    // Marks are asked for, but each cell is empty and so is the header, which gives the column a
    // width of 0. fitColumns then hides it, and no stray blank may remain where it would have
    // been.
    EXPECT_EQ(formatScoreList(ranked, 10, {true, false}), plain) << "--all of ordinary games";
}

TEST(ScoreColumns, TheGameJustPlayedIsMarkedAmongTheRanksGiven) {
    // The ranks jump from 1 to 8, so the '*' has to follow the rank passed in (9) and not the
    // position of the row (3).
    std::vector<RankedScore> rows = {{1, entry(90000, "Crom", "Barbarian")},
                                     {8, entry(2130, "Crom", "Barbarian")},
                                     {9, entry(2120, "Set", "Barbarian")},
                                     {10, entry(50, "Mitra", "Barbarian")}};
    EXPECT_EQ(formatScoreRows(rows, {true, false}, 9),
              "Rank   Tithe Score Ending God, profession  Turns Lvl Seed Date\n"
              "   1    9000 90000 died   Crom, Barbarian   1627  23 4242 2026-12-24\n"
              "   8     213  2130 died   Crom, Barbarian   1627  23 4242 2026-12-24\n"
              "   9 *   212  2120 died   Set, Barbarian    1627  23 4242 2026-12-24\n"
              "  10       5    50 died   Mitra, Barbarian  1627  23 4242 2026-12-24\n");

    // Seeded and debug games keep their marks, the '*' after them.
    rows[0].entry.seedGiven = true;
    rows[1].entry.debug = true;
    rows[2].entry.seedGiven = true;
    rows[2].entry.debug = true;
    rows[3].entry.seedGiven = true;
    // The widest mark is now "SD*", so the column grows from one character to three and the
    // shorter marks are padded on the right to keep Tithe aligned.
    EXPECT_EQ(formatScoreRows(rows, {true, false}, 9),
              "Rank     Tithe Score Ending God, profession  Turns Lvl Seed Date\n"
              "   1 S    9000 90000 died   Crom, Barbarian   1627  23 4242 2026-12-24\n"
              "   8 D     213  2130 died   Crom, Barbarian   1627  23 4242 2026-12-24\n"
              "   9 SD*   212  2120 died   Set, Barbarian    1627  23 4242 2026-12-24\n"
              "  10 S       5    50 died   Mitra, Barbarian  1627  23 4242 2026-12-24\n");
}

TEST(ScoreColumns, DatesLoseTheirYearWhenTheNamesWouldBeCut) {
    std::vector<ScoreEntry> ranked = {entry(123456, "Quetzalcoatl", "Archaeologist")};
    // A seed of ten digits widens its column from 4 to 10. The other columns and blanks then take
    // 57, and 57 + 27 for the names is 84, over the 80 allowed. Dropping the year saves 5 and
    // gives 79, so the names stay whole.
    ranked[0].seed = 4294967295U;
    ranked[0].turns = 32767;
    EXPECT_EQ(formatScoreList(ranked, 10, {}),
              "Rank Tithe  Score Ending God, profession             Turns Lvl       Seed Date\n"
              "   1 12345 123456 died   Quetzalcoatl, Archaeologist 32767  23 4294967295 12-24\n");
    // With the seed column back at the 4 of its header the row needs 78, and the shortening must
    // not happen.
    ranked[0].seed = 1;
    EXPECT_EQ(linesOf(formatScoreList(ranked, 10, {})).at(1),
              "   1 12345 123456 died   Quetzalcoatl, Archaeologist 32767  23    1 2026-12-24")
        << "the year stays where there is room";
}

TEST(ScoreColumns, LongListingsNameEachRecordingBelowItsRow) {
    std::vector<ScoreEntry> ranked = {entry(500, "Tyr", "Valkyrie"), entry(400, "Tyr", "Valkyrie"),
                                      entry(300, "Tyr", "Valkyrie"), entry(200, "Tyr", "Valkyrie")};
    // The four recordings cover a bare file name, a path with blanks, none at all (ranked[2] is
    // left empty) and a name with control characters. Each is indented by the rank column and its
    // blank, 4 + 1, and takes no part in fitting the columns.
    ranked[0].recording = "20261224T042451Z-4242-died.quorb";
    ranked[1].recording = "/home/u/my games/a very long name for a recording kept at a path.quorb";
    ranked[3].recording = "evil\x1b]0;owned\a.quorb";
    EXPECT_EQ(formatScoreList(ranked, 10, {false, true}),
              "Rank Tithe Score Ending God, profession Turns Lvl Seed Date\n"
              "   1    50   500 died   Tyr, Valkyrie    1627  23 4242 2026-12-24\n"
              "     20261224T042451Z-4242-died.quorb\n"
              "   2    40   400 died   Tyr, Valkyrie    1627  23 4242 2026-12-24\n"
              "     /home/u/my games/a very long name for a recording kept at a path.quorb\n"
              "   3    30   300 died   Tyr, Valkyrie    1627  23 4242 2026-12-24\n"
              "     no recording\n"
              "   4    20   200 died   Tyr, Valkyrie    1627  23 4242 2026-12-24\n"
              "     evil?]0;owned?.quorb\n");
}

TEST(ScoreColumns, MarksSayWhichContestAGameBelongsTo) {
    ScoreEntry game = entry(1, "Tyr", "Valkyrie");
    EXPECT_EQ(scoreMark(game), "");
    game.seedGiven = true;
    EXPECT_EQ(scoreMark(game), "S");
    game.debug = true;
    EXPECT_EQ(scoreMark(game), "SD");
    game.seedGiven = false;
    EXPECT_EQ(scoreMark(game), "D");
}

TEST(ScoreColumns, GodAndProfessionAbbreviatedToFit) {
    // The profession is shown only if the god, the ", " and at least four characters of the
    // profession fit, or all of it when it is shorter. For Quetzalcoatl that is 12 + 2 + 4 = 18:
    // width 18 gives "Arc." and width 17 drops the profession. A width of 1 has no room for the
    // '.', so the bare letter is left.
    struct Case {
        std::string_view god;
        std::string_view profession;
        std::size_t width;
        std::string_view shown;
    };
    const Case cases[] = {
        {"Quetzalcoatl", "Archaeologist", 27, "Quetzalcoatl, Archaeologist"},
        {"Quetzalcoatl", "Archaeologist", 26, "Quetzalcoatl, Archaeologi."},
        {"Quetzalcoatl", "Archaeologist", 18, "Quetzalcoatl, Arc."},
        // Fewer than three letters of the profession say nothing: the god alone.
        {"Quetzalcoatl", "Archaeologist", 17, "Quetzalcoatl"},
        {"Amaterasu Omikami", "Samurai", 12, "Amaterasu O."},
        {"Tyr", "Valkyrie", 7, "Tyr"},
        {"Tyr", "Valkyrie", 2, "T."},
        {"Tyr", "Valkyrie", 1, "T"},
        {"Tyr", "", 5, "Tyr"},
        {"", "Valkyrie", 5, "Valk."},
        {"", "", 5, ""},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(godAndProfession(test.god, test.profession, test.width), test.shown)
            << test.god << ", " << test.profession << " in " << test.width;
    }
}

// Every god with its profession, each profession in both its forms, at the widths real
// games reach: a debug game's tithe of seven digits, a score of eight.
std::vector<ScoreEntry> everyGodAtTheWidest() {
    std::vector<ScoreEntry> games;
    // Both loops start at 1, so entry 0 of the table and of each list of gods is left out.
    for (std::size_t row = 1; row < pantheonTable.size(); ++row) {
        const Pantheon& pantheon = pantheonTable[row];
        const RoleInfo& role = roleTable[roleByLetter(pantheon.letter)];
        for (std::size_t alignment = 1; alignment < pantheon.gods.size(); ++alignment) {
            for (const std::string_view name : {role.name, role.maleName}) {
                // A role may have no separate male name; without this check such a role would add
                // a game with an empty profession.
                if (!name.empty()) {
                    games.push_back(
                        entry(76519372, std::string(pantheon.gods[alignment]), std::string(name)));
                    games.back().ending = Ending::offered;
                    games.back().turns = 32767;
                    games.back().deepest = 65;
                    games.back().seed = 0;
                }
            }
        }
    }
    return games;
}

TEST(ScoreColumns, EveryRealGodAndProfessionFitsWhole) {
    const std::vector<ScoreEntry> games = everyGodAtTheWidest();
    // Guards against a loop that yields few or no games, with which the checks below would pass
    // without testing much.
    ASSERT_GE(games.size(), 36U);
    for (const bool marks : {false, true}) {
        std::vector<ScoreEntry> marked = games;
        for (ScoreEntry& game : marked) {
            game.seedGiven = marks;
        }
        // In the marked pass the other columns and blanks take 53 once the year is gone, which
        // leaves 27 for the names. A longer god or profession in the tables makes this test fail.
        const std::vector<std::string> lines =
            linesOf(formatScoreList(marked, 9999, {marks, false}));
        ASSERT_EQ(lines.size(), marked.size() + 1);
        for (std::size_t row = 0; row < marked.size(); ++row) {
            const std::string& line = lines[row + 1];
            EXPECT_LE(line.size(), kListWidth) << line;
            // The blank after the profession is part of the search, since a cut name ends in '.'
            // and a longer word would run on.
            EXPECT_NE(line.find(marked[row].god + ", " + marked[row].profession + " "),
                      std::string::npos)
                << "cut: " << line;
        }
    }
}

TEST(ScoreColumns, LinesFitEvenWithEveryFieldAtItsWidest) {
    // The lowest 32-bit value is the longest to print, 11 characters with its sign. Tithe and
    // Score show it whole, while turns and level become '?' and fall back to the width of their
    // headers.
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    ScoreEntry hostile = entry(lowest, std::string(300, 'G'), std::string(300, 'P'),
                               "2026-12-24T04:24:51Z and more");
    hostile.tithe = lowest;
    hostile.turns = lowest;
    hostile.deepest = lowest;
    hostile.seed = std::numeric_limits<std::uint32_t>::max();
    hostile.ending = Ending::offered;  // the longest ending a line can hold
    hostile.seedGiven = true;
    hostile.debug = true;
    // Ranks of five digits, as the largest -n gives, and the game just played marked.
    std::vector<RankedScore> rows;
    for (std::size_t rank = 1; rank <= 10000; ++rank) {
        // With the year dropped, the columns beside the names take 60 and their blanks 9, which
        // leaves 11 for the names: ten letters of the god and the '.'.
        rows.push_back({rank, hostile});
    }
    const std::string text = formatScoreRows(rows, {true, false}, 10000);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), rows.size() + 1);
    for (const std::string& line : lines) {
        ASSERT_LE(line.size(), kListWidth) << line;
    }
    EXPECT_EQ(lines.back().substr(0, 10), "10000 SD* ") << "ranks and marks are never cut";
    EXPECT_NE(lines.back().find(" -2147483648 -2147483648 offered G"), std::string::npos)
        << lines.back();
    // Turns and a level no game reaches take no room; the year has made room for the names.
    EXPECT_EQ(lines.back().substr(lines.back().size() - 30), "GG.     ?   ? 4294967295 12-24");
}

TEST(ScoreColumns, TextATerminalWouldObeyIsShownAsQuestionMarks) {
    // A newline let through would split the row in two, and an escape sequence would reach the
    // terminal. The end time is no date, so the Date cell is a lone "?".
    ScoreEntry game = entry(100, "Set\x1b[2J", "Barb\narian", "yesterday");
    const std::string text = formatScoreList({game}, 10, {});
    EXPECT_EQ(linesOf(text).at(1), "   1    10   100 died   Set?[2J, Barb?arian  1627  23 4242 ?");
    for (const char letter : text) {
        // The newline is allowed because it ends each row. Bytes from 0x80 up fail whether char is
        // signed (negative, below ' ') or unsigned (above 0x7f).
        EXPECT_TRUE(letter == '\n' || (letter >= ' ' && letter < 0x7f));
    }
    // One accented letter in UTF-8 is two bytes and becomes two '?', so a cell's size in bytes
    // equals the columns it takes.
    game.god = "Th\xc3\xb4th";
    EXPECT_NE(formatScoreList({game}, 10, {}).find("Th??th, "), std::string::npos);
}

}  // namespace
}  // namespace quorb
