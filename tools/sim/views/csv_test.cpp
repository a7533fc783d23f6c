/*
 * Tests the CSV output from both ends: whole runs on several threads through runGames, and single
 * chunks handed straight to CsvWriter::take. The text goes to a lambda that collects it in a
 * string or throws, so no file is needed. Together the tests cover the row contents, the order of
 * rows when chunks come early, and the stop after a failed write.
 */
#include "sim/views/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>

#include "data/races.h"
#include "sim/run/headless.h"
#include "sim/run/runner.h"
#include "sim/views/row_labels.h"
#include "storage/file_error.h"
#include "support/lines.h"

namespace quorb {
namespace {

TEST(Csv, AFixedRunHasItsHeaderAndARowPerGameAndPolicy) {
    std::string written;
    RunRequest request;
    request.settings.role = 'k';
    request.policies = {AnswerPolicy::help, AnswerPolicy::smite};
    request.games = 600;  // several chunks, on several threads
    // Six below 2^32, so the seeds wrap within the run: game 5 has seed 4294967295 and game 6 has
    // seed 0.
    request.firstSeed = 4294967290U;
    request.threads = 4;
    // The lambda needs no lock of its own, because the writer calls it with its lock held.
    CsvWriter writer([&written](std::string_view text) { written += text; }, request.firstSeed,
                     request.policies);
    std::atomic<std::uint64_t> done{0};
    const RunTallies tallies = runGames(request, done, &writer);
    ASSERT_TRUE(writer.ok());
    const std::vector<std::string> rows = testing::linesOf(written);

    // Stops the test on a wrong count, as the checks below index rows directly.
    ASSERT_EQ(rows.size(), 1 + 600 * 2U);
    EXPECT_EQ(rows[0],
              "game,seed,profession,alignment,policy,ending,score,tithe,turns,deepest_level,"
              "answered,ignored,punished,sacrifice_worth,devotee_race,devotee_profession,"
              "devotee_gender");
    // Rows in game order whatever thread played them; each the game the seed plays.
    for (const std::uint64_t game : {0U, 5U, 6U, 599U}) {
        const auto seed = static_cast<std::uint32_t>(request.firstSeed + game);
        for (std::size_t p = 0; p < 2; ++p) {
            GameSettings settings = request.settings;
            settings.policy = request.policies[p];
            // Each expected row comes from playing the game again by itself, so a row that landed
            // under the wrong game or policy shows up as a difference.
            const GameResult r = playHeadless(settings, seed);
            const char* ending = r.ending == Ending::offered ? "offered"
                                 : r.ending == Ending::quit  ? "quit"
                                                             : "died";
            const std::string expected =
                std::to_string(game) + "," + std::to_string(seed) + ",Knight,Lawful," +
                (p == 0 ? "help," : "smite,") + ending + "," + std::to_string(r.score) + "," +
                std::to_string(r.tithe) + "," + std::to_string(r.turns) + "," +
                std::to_string(r.deepestLevel) + "," + std::to_string(r.answered) + "," +
                std::to_string(r.ignored) + "," + std::to_string(r.punished) + "," +
                std::to_string(r.sacrificeWorth) + "," +
                std::string(raceTable[r.devoteeRace].name) + "," +
                devoteeProfession(r.devoteeRole, r.devoteeGender) + "," +
                std::string(genderWords[r.devoteeGender][kGenderWord]);
            // Row 0 is the header and each game takes two rows, so game 6 under the second policy
            // is row 1 + 12 + 1 = 14.
            EXPECT_EQ(rows[1 + game * 2 + p], expected);
        }
    }
    EXPECT_EQ(rows[1 + 6 * 2].substr(0, 8), "6,0,Knig") << "the seed wraps to 0";
    // The chosen one's race, profession and gender, as the game's own status line has them.
    std::size_t priests = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        // Seventeen columns give 16 commas.
        ASSERT_EQ(std::count(row.begin(), row.end(), ','), 16) << row;
        // Knights are human; a Knight god's Priest or Priestess is of any lawful race.
        const std::string last = row.substr(row.find(",Lawful,"));
        // The comma before the gender is part of the match, so "male" cannot match the end of
        // "female".
        const bool knight =
            last.ends_with(",human,Knight,female") || last.ends_with(",human,Knight,male");
        const bool priest = last.ends_with(",Priestess,female") || last.ends_with(",Priest,male");
        const bool lawful = last.find(",human,Priest") != std::string::npos ||
                            last.find(",dwarf,Priest") != std::string::npos;
        EXPECT_TRUE(knight || (priest && lawful)) << row;
        priests += priest ? 1 : 0;
    }
    // Without this the loop would also pass if all the chosen ones were Knights. At one in 13,
    // about 92 of the 1200 rows should count here.
    EXPECT_GT(priests, 0U) << "one chosen one in 13 is a Priest or Priestess";
    // A game counts once here, though it has a row for each of the two policies.
    EXPECT_EQ(tallies.games(), 600U);
}

TEST(Csv, ChunksThatComeEarlyWaitForTheirTurn) {
    std::string written;
    CsvWriter writer([&written](std::string_view text) { written += text; }, 10,
                     {AnswerPolicy::ignore});
    GameResult quit;
    quit.ending = Ending::quit;
    quit.role = 2;
    quit.alignment = 3;
    quit.devoteeRace = 5;
    quit.devoteeRole = 3;
    quit.devoteeGender = 2;
    // Game 2 arrives while game 0 is still due: take accepts it with true but writes nothing yet.
    EXPECT_TRUE(writer.take(2, {quit}));
    // These two games bring the next one due to 2, so the same call also writes the stored chunk.
    // Their zero fields come out as empty columns.
    EXPECT_TRUE(writer.take(0, {GameResult{}, GameResult{}}));
    EXPECT_EQ(written, csvHeader() +
                           "0,10,,,ignore,died,0,0,0,1,0,0,0,0,,,\n"
                           "1,11,,,ignore,died,0,0,0,1,0,0,0,0,,,\n"
                           "2,12,Barbarian,Chaotic,ignore,quit,0,0,0,1,0,0,0,0,orc,"
                           "Caveman,male\n");
}

TEST(Csv, AFailedWriteStopsTheRunAndKeepsItsReason) {
    RunRequest request;
    request.games = 100000;
    request.threads = 2;
    std::size_t writes = 0;
    const auto full = [&writes](std::string_view) {
        // The constructor's header is write 1, so the first chunk of rows is the one that throws.
        if (++writes > 1) {  // the header fits, the rows do not
            throw fileError("write", "/disk/rows.csv", ENOSPC);
        }
    };
    CsvWriter writer(full, 1, request.policies);
    std::atomic<std::uint64_t> done{0};
    runGames(request, done, &writer);
    EXPECT_FALSE(writer.ok());
    EXPECT_EQ(writer.error(), ENOSPC);
    // The bound is loose because threads may still finish the chunks they are playing when the
    // write fails; it only has to be far below the 100000 games asked for.
    EXPECT_LT(done.load(), 10000U) << "the run stopped soon after the failure";
}

}  // namespace
}  // namespace quorb
