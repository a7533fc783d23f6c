/*
 * Pins the exact text and widths of the score listing. entry builds a game that a test then
 * adjusts, and linesOf splits a listing for checks on single lines. Short lists are compared
 * whole, so one space more or less fails; long ones are checked for length and for telling pieces.
 * Width is probed from two sides: names from the game's own tables must appear uncut, while absurd
 * field values must still stay within kListWidth.
 */
#include "scores/score_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

#include "data/pantheons.h"
#include "data/roles.h"

namespace quorb {
namespace {

// Builds an ordinary game, neither seeded nor debug. The tithe is a tenth of the score with the
// fraction dropped: 584217 gives 58421, and 215 gives 21.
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
    return made;
}

// Lines come back without their line feed, and the final one adds no empty line, so a list of n
// games gives n + 1 lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ScoreList, HeaderThenOneRowAGameRankedFromOne) {
    // Given best first, since ranks follow position. The two games differ in length in nearly
    // every field, which shows the alignment: numbers end together, words start together.
    std::vector<ScoreEntry> ranked = {entry(584217, "Amaterasu Omikami", "Samurai"),
                                      entry(215, "Anhur", "Wizard", "2027-01-02T23:59:59Z")};
    ranked[1].ending = Ending::offered;
    ranked[1].deepest = 4;
    ranked[1].turns = 177;
    EXPECT_EQ(formatScoreList(ranked, 10, false),
              "Rank Tithe  Score Ending  God, profession            Turns Lvl Date\n"
              "   1 58421 584217 died    Amaterasu Omikami, Samurai  1627  23 2026-12-24\n"
              "   2    21    215 offered Anhur, Wizard                177   4 2027-01-02\n");
    EXPECT_EQ(linesOf(formatScoreList(ranked, 1, false)).size(), 2U) << "-n 1: the best only";

    // A mark widens its column from the empty header to one letter; with the separating space, the
    // rest moves two places right.
    ranked[0].seedGiven = true;
    ranked[1].debug = true;
    EXPECT_EQ(formatScoreList(ranked, 10, true),
              "Rank   Tithe  Score Ending  God, profession            Turns Lvl Date\n"
              "   1 S 58421 584217 died    Amaterasu Omikami, Samurai  1627  23 2026-12-24\n"
              "   2 D    21    215 offered Anhur, Wizard                177   4 2027-01-02\n");
}

TEST(ScoreList, MarksSayWhichContestAGameBelongsTo) {
    ScoreEntry game = entry(1, "Tyr", "Valkyrie");
    EXPECT_EQ(scoreMark(game), "");
    game.seedGiven = true;
    EXPECT_EQ(scoreMark(game), "S");
    game.debug = true;
    EXPECT_EQ(scoreMark(game), "SD");
    game.seedGiven = false;
    EXPECT_EQ(scoreMark(game), "D");
}

TEST(ScoreList, GodAndProfessionAbbreviatedToFit) {
    struct Case {
        std::string_view god;
        std::string_view profession;
        std::size_t width;
        std::string_view shown;
    };
    // Width 27 holds the whole text, 12 + 2 + 13. Width 18 is the least that still shows a
    // profession, and 17 drops it. The rows with an empty name show that no stray comma is left.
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
    for (std::size_t row = 1; row < pantheonTable.size(); ++row) {
        const Pantheon& pantheon = pantheonTable[row];
        const RoleInfo& role = roleTable[roleByLetter(pantheon.letter)];
        for (std::size_t alignment = 1; alignment < pantheon.gods.size(); ++alignment) {
            for (const std::string_view name : {role.name, role.maleName}) {
                // An empty form would list the god alone, and the search for "god, profession" in
                // the test below would fail on it.
                if (!name.empty()) {
                    // The score has eight digits and the tithe made from it, 7651937, has seven.
                    games.push_back(
                        entry(76519372, std::string(pantheon.gods[alignment]), std::string(name)));
                    games.back().ending = Ending::offered;
                    games.back().turns = 32767;
                    games.back().deepest = 65;
                }
            }
        }
    }
    return games;
}

TEST(ScoreList, EveryRealGodAndProfessionFitsWhole) {
    const std::vector<ScoreEntry> games = everyGodAtTheWidest();
    // With a nearly empty table the loops below would pass while checking almost nothing.
    ASSERT_GE(games.size(), 36U);
    for (const bool marks : {false, true}) {
        std::vector<ScoreEntry> marked = games;
        for (ScoreEntry& game : marked) {
            // Marks leave the names the least room: with ranks under five digits, widths 4, 1, 7,
            // 8, 7, 5, 3 and 10 plus eight spaces make 53, which leaves 27.
            game.seedGiven = marks;
        }
        const std::vector<std::string> lines = linesOf(formatScoreList(marked, 9999, marks));
        // Has to stop the test on a mismatch, because lines is indexed by row below.
        ASSERT_EQ(lines.size(), marked.size() + 1);
        for (std::size_t row = 0; row < marked.size(); ++row) {
            const std::string& line = lines[row + 1];
            EXPECT_LE(line.size(), kListWidth) << line;
            // The space at the end matters: a cut profession ends in '.' and so would not match.
            EXPECT_NE(line.find(marked[row].god + ", " + marked[row].profession + " "),
                      std::string::npos)
                << "cut: " << line;
        }
    }
}

TEST(ScoreList, LinesFitEvenWithEveryFieldAtItsWidest) {
    // The longest value to print, 11 characters with its sign.
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    ScoreEntry hostile = entry(lowest, std::string(300, 'G'), std::string(300, 'P'),
                               "2026-12-24T04:24:51Z and more");
    hostile.tithe = lowest;
    hostile.turns = lowest;
    hostile.deepest = lowest;
    hostile.ending = Ending::offered;  // the longest ending a line can hold
    hostile.seedGiven = true;
    hostile.debug = true;
    // Ranks of five digits, as the largest -n gives.
    const std::vector<ScoreEntry> ranked(10000, hostile);
    // Widths 5, 2, 11, 11, 7, 11, 11 and 10 plus eight spaces make 76. The names get the remaining
    // 4, shown as "GGG.", and a row of the last rank is exactly 80 wide.
    const std::string text = formatScoreList(ranked, ranked.size(), true);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), ranked.size() + 1);
    for (const std::string& line : lines) {
        ASSERT_LE(line.size(), kListWidth) << line;
    }
    EXPECT_EQ(lines.back().substr(0, 6), "10000 ") << "ranks are never cut";
    EXPECT_NE(lines.back().find(" -2147483648 -2147483648 offered G"), std::string::npos)
        << lines.back();
    EXPECT_EQ(lines.back().substr(lines.back().size() - 11), " 2026-12-24");
}

TEST(ScoreList, TextATerminalWouldObeyIsShownAsQuestionMarks) {
    // An escape byte, a line feed inside a name and an end time that is no date, each of which
    // must come out as a single '?'.
    ScoreEntry game = entry(100, "Set\x1b[2J", "Barb\narian", "yesterday");
    const std::string text = formatScoreList({game}, 10, false);
    EXPECT_EQ(linesOf(text).at(1), "   1    10   100 died   Set?[2J, Barb?arian  1627  23 ?");
    for (const char letter : text) {
        // Bytes above 0x7f fail here whether char is signed, where they are negative, or unsigned.
        EXPECT_TRUE(letter == '\n' || (letter >= ' ' && letter < 0x7f));
    }
    // The two UTF-8 bytes of one letter become two marks, so a width counted in bytes is also the
    // width on the screen.
    game.god = "Th\xc3\xb4th";
    EXPECT_NE(formatScoreList({game}, 10, false).find("Th??th, "), std::string::npos);
}

TEST(ScoreList, EmptyListSaysWhy) {
    ScoreTable table;
    EXPECT_EQ(emptyListNote(table, false),
              "No scores yet: no game has reached its final reckoning.\n");
    table.exists = true;
    EXPECT_EQ(emptyListNote(table, false), "No scores yet: the table holds no game.\n");
    table.entries.push_back(entry(1, "Tyr", "Valkyrie"));
    table.entries.back().debug = true;
    EXPECT_EQ(emptyListNote(table, false),
              "No scores yet but 1 game of a given seed or in debug mode, which --all lists.\n");
    // push_back may take an element of its own vector, even when it has to reallocate.
    table.entries.push_back(table.entries.back());
    EXPECT_EQ(emptyListNote(table, false),
              "No scores yet but 2 games of a given seed or in debug mode, which --all lists.\n");
}

}  // namespace
}  // namespace quorb
