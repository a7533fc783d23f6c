/*
 * Tests the score table at three levels: single lines as text, whole files, and the ranking of
 * entries. Lines come from scoreLine and one stock entry, then are cut, altered or extended, so
 * that a damaged line can differ from a good one in a single place. The real file system and a
 * temporary folder serve where locks, pipes, links or separate processes matter; a file system in
 * memory holds the large text.
 */
#include "storage/score_table.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/memory_file_system.h"
#include "storage/real_file_system.h"
#include "support/temporary_folder.h"

namespace quorb {
namespace {

using testing::TemporaryFolder;

// Fills every field but the user, as in a player's own table, and leaves the game ordinary,
// neither seeded nor debug. The score follows from the tithe, so two entries of equal tithe tie on
// score as well and only the end time can part them.
ScoreEntry entry(std::int32_t tithe, std::string ended = "2026-12-24T04:24:51Z") {
    ScoreEntry e;
    e.version = "0.1.0";
    e.ended = std::move(ended);
    e.tithe = tithe;
    e.score = tithe * 10;
    e.ending = Ending::died;
    e.turns = 1234;
    e.deepest = 12;
    e.god = "Crom";
    e.alignment = "chaotic";
    e.profession = "Barbarian";
    e.race = "human";
    e.gender = "female";
    e.devoteeProfession = "Barbarian";
    e.rank = "Plunderess";
    e.seed = 31000;
    e.recording = "20261224T042451Z-31000-died.quorb";
    return e;
}

TEST(Scores, ALineRoundTripsAndReadsAsPairs) {
    ScoreEntry odd = entry(77);
    // The tab and the line end would split the line if written raw, and the backslash would read
    // as an escape; this covers a field that is not a name.
    odd.god = "tab\there\nand\\back";
    odd.seedGiven = true;
    odd.debug = true;
    const std::string line = scoreLine(odd);
    EXPECT_TRUE(line.ends_with('\n'));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_NE(line.find("tithe=77\t"), std::string::npos);
    // parseScoreLine wants the line without its '\n', hence the cut.
    EXPECT_EQ(parseScoreLine(line.substr(0, line.size() - 1)), odd);
}

TEST(Scores, AUserNameCannotForgeAFieldOrALine) {
    const std::string plain = scoreLine(entry(5));
    EXPECT_EQ(plain.find("user="), std::string::npos) << "a player's own line names no user";
    struct Case {
        std::string name;
        std::string stored;
    };
    const Case cases[] = {
        {"alice", "user=alice\n"},
        {"eve\tuser=root", "user=eve\\tuser\\x3droot\n"},
        {"eve\ntithe=99999", "user=eve\\ntithe\\x3d99999\n"},
        {"a=b", "user=a\\x3db\n"},
        {"bell\a\x1b[2J\x7f", "user=bell\\x07\\x1b[2J\\x7f\n"},
        {"back\\slash\r", "user=back\\\\slash\\r\n"},
    };
    for (const Case& c : cases) {
        ScoreEntry named = entry(5);
        named.user = c.name;
        const std::string line = scoreLine(named);
        EXPECT_TRUE(line.ends_with("\t" + c.stored)) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << c.stored;
        // Nineteen fields have 18 tabs between them; a raw tab from a name would make one more.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 18) << "no field added: " << line;
        // The user field comes last, so everything before it must equal the plain line less its
        // final '\n'.
        EXPECT_EQ(line.substr(0, plain.size() - 1), plain.substr(0, plain.size() - 1))
            << "the other fields as in a player's own line";
        EXPECT_EQ(parseScoreLine(line.substr(0, line.size() - 1)), named) << c.stored;
    }
    const std::string base = plain.substr(0, plain.size() - 1);
    // An escape with one hex digit, with none, and with two letters that are not hex digits.
    for (const std::string& bad :
         {base + "\tuser=a\\x3", base + "\tuser=a\\x", base + "\tuser=\\xzz"}) {
        EXPECT_FALSE(parseScoreLine(bad)) << bad;
    }
}

TEST(Scores, LinesOfLaterVersionsReadAndDamagedOnesDoNot) {
    const std::string good = scoreLine(entry(5));
    const std::string base = good.substr(0, good.size() - 1);
    EXPECT_TRUE(parseScoreLine(base + "\tmood=calm"));  // a field from a later version
    // Just the five required fields; the others keep their defaults.
    EXPECT_TRUE(
        parseScoreLine("ended=2026-12-24T04:24:51Z\ttithe=1\tscore=10\tending=died\tseed=1"));
    // Among the faults are an empty line, no pair at all, a missing end time, a tithe given twice,
    // an empty key, a negative seed, a flag of 2 and endings that are not scored. A replaced value
    // is made by cutting from its key to the tab before the next field, so these cases depend on
    // the order of kFields.
    for (const std::string& bad :
         {std::string(""), std::string("garbage"),
          std::string("tithe=1\tscore=10\tending=died\tseed=1"), base + "\ttithe=6", base + "\t=x",
          base + "\tnoequals",
          base.substr(0, base.find("tithe=")) + "tithe=x" + base.substr(base.find("\tscore=")),
          base.substr(0, base.find("seed=")) + "seed=-1" + base.substr(base.find("\tseeded=")),
          base.substr(0, base.find("debug=")) + "debug=2" + base.substr(base.find("\trecording=")),
          base + "\tgod=bad\\q",
          base.substr(0, base.find("ending=")) + "ending=left" + base.substr(base.find("\tturns=")),
          base.substr(0, base.find("ending=")) + "ending=won" +
              base.substr(base.find("\tturns="))}) {
        EXPECT_FALSE(parseScoreLine(bad)) << bad;
    }
}

TEST(Scores, TheTableIsAppendedToAndDamagedLinesAreCountedNotRemoved) {
    RealFileSystem disk;  // its locks keep games that end at once apart
    TemporaryFolder folder;
    const auto file = folder / "data/quorb/scores";
    // Neither the file nor its folders exist yet; the append that follows makes them.
    EXPECT_FALSE(readScores(disk, file, {}).exists);
    appendScore(disk, file, entry(3), {});
    {
        std::ofstream out(file, std::ios::app);
        out << "this line is damaged\n\n";
        // The 20 characters kept are version=0.1.0, a tab and ended=, so the tithe and other
        // required fields are missing.
        out << scoreLine(entry(4)).substr(0, 20);  // cut short by a full disk
    }
    appendScore(disk, file, entry(9), {});
    const ScoreTable table = readScores(disk, file, {});
    EXPECT_TRUE(table.exists);
    ASSERT_EQ(table.entries.size(), 2U);
    EXPECT_EQ(table.entries[1].tithe, 9);  // not glued to the cut line
    // The line of words and the cut line count; the blank line between them does not.
    EXPECT_EQ(table.damaged, 2U);
    EXPECT_EQ(damagedNote(table.damaged), "2 damaged lines skipped");
    EXPECT_EQ(damagedNote(1), "1 damaged line skipped");
    EXPECT_EQ(damagedNote(0), "");
    EXPECT_NE(readWholeFile(disk, file).find("this line is damaged"), std::string::npos);
    // A folder in the table's place is an error, unlike a missing file.
    EXPECT_THROW(readScores(disk, folder / "data", {}), FileError);
    // With a plain file where the folder should be, the table's folder cannot be made.
    std::ofstream(folder / "blocked") << "a file";
    EXPECT_THROW(appendScore(disk, folder / "blocked/scores", entry(1), {}), FileError);
}

TEST(Scores, LinesEndedInCrLfAndTablesLargerThanOnePieceReadWhole) {
    MemoryFileSystem files;
    std::string line = scoreLine(entry(7));
    // With no user, the recording is the last field, so a '\r' that was not dropped would end up
    // in its name.
    line.insert(line.size() - 1, "\r");
    std::string text;
    for (int i = 0; i < 3000; ++i) {  // some 700 kB: lines cross every piece's end
        text += line;
    }
    // One character over the limit, and longer than one 65536-byte piece, yet it must count as a
    // single damaged line.
    text += std::string(kLongestScoreLine + 1, 'x') + "\n";
    text += line.substr(0, line.size() - 1);  // the last without its end
    files.addFile("/d/scores", text);
    const ScoreTable table = readScores(files, "/d/scores", {});
    // The 3000 lines with an end and the last one without.
    ASSERT_EQ(table.entries.size(), 3001U);
    EXPECT_EQ(table.entries.back(), entry(7));  // the recording's name without a '\r'
    EXPECT_EQ(table.damaged, 1U);
}

TEST(Scores, APipeOrALinkIsRefusedAtOnceAndLeftAsItWas) {
    RealFileSystem disk;
    TemporaryFolder folder;
    const auto file = folder / "scores";
    // Opening a pipe can block until another process opens its other end, so a refusal that came
    // late would hang the test here.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // Expects the use to throw a FileError whose text has the given words after a colon and a
    // space; coming back without a throw fails the test too.
    const auto refused = [&](const std::function<void()>& use, const std::string& said) {
        try {
            use();
            ADD_FAILURE() << "used: " << said;
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(": " + said), std::string::npos)
                << error.what();
        }
    };
    refused([&] { readScores(disk, file, {}); }, "it is not a regular file");
    refused([&] { appendScore(disk, file, entry(1), {}); }, "it is not a regular file");
    // The link takes the same path, so the pipe must go first.
    std::filesystem::remove(file);
    std::ofstream(folder / "victim") << "precious\n";
    std::filesystem::create_symlink(folder / "victim", file);
    refused([&] { readScores(disk, file, {}); }, "it is a symbolic link");
    refused([&] { appendScore(disk, file, entry(1), {}); }, "it is a symbolic link");
    // An append that followed the link would have added a score line here.
    EXPECT_EQ(readWholeFile(disk, folder / "victim"), "precious\n");
}

TEST(Scores, TwentyGamesEndingAtOnceAllLandWhole) {
    RealFileSystem disk;  // its locks keep games that end at once apart
    TemporaryFolder folder;
    const auto file = folder / "scores";
    std::vector<pid_t> children;
    for (int i = 0; i < 20; ++i) {
        // Each game is a process of its own, as in real play, so only the lock on the file can
        // keep their appends in order.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ScoreEntry mine = entry(i);
            mine.god = std::string(2000, static_cast<char>('a' + i));  // long lines, more to tear
            // The child must not get out of this block: an exception let through would carry it
            // into the test runner as a second copy. Its exit status tells the parent how it went,
            // and _exit skips the exit handlers and the flushing of buffers copied from the
            // parent.
            try {
                appendScore(disk, file, mine, {});
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    // Every child is waited for before the table is read, so all the lines must be there by then.
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const ScoreTable table = readScores(disk, file, {});
    EXPECT_EQ(table.damaged, 0U);
    ASSERT_EQ(table.entries.size(), 20U);
    std::vector<bool> seen(20);
    for (const ScoreEntry& e : table.entries) {
        // Game i has tithe i and a god of 2000 equal letters, the one i places after 'a', so a
        // line mixed from two games would show. A tithe outside 0 to 19 makes at() throw. Twenty
        // entries that set twenty flags mean that each game landed exactly once.
        seen.at(static_cast<std::size_t>(e.tithe)) = true;
        EXPECT_EQ(e.god, std::string(2000, static_cast<char>('a' + e.tithe)));
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 20);
}

TEST(Scores, SeededAndDebugGamesAreRankedApart) {
    ScoreTable table;
    // Both fives score 50 and differ only in their end. The later one stands first, so file order
    // alone would give the wrong ranking.
    table.entries = {entry(5, "2026-12-01T00:00:00Z"), entry(9), entry(5, "2026-11-01T00:00:00Z")};
    ScoreEntry seeded = entry(100);
    seeded.seedGiven = true;
    ScoreEntry debug = entry(50);
    debug.debug = true;
    table.entries.push_back(seeded);
    table.entries.push_back(debug);
    // Passed as a copy, not moved, because the table is ranked again below.
    const std::vector<ScoreEntry> ordinary = rankedScores(table, false);
    ASSERT_EQ(ordinary.size(), 3U);
    EXPECT_EQ(ordinary[0].tithe, 9);
    EXPECT_EQ(ordinary[1].ended, "2026-11-01T00:00:00Z");  // a tie goes to the earlier game
    // With all games in, the tithes run 100, 50, 9, 5, 5.
    const std::vector<ScoreEntry> all = rankedScores(table, true);
    ASSERT_EQ(all.size(), 5U);
    EXPECT_EQ(all[0], seeded);
    EXPECT_EQ(all[1], debug);
}

}  // namespace
}  // namespace quorb
