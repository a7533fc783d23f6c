/*
 * Checks the JSON against the text report and against figures worked out by hand. A small reader
 * turns formatJson's text into a tree, and the helpers cut words out of the report's lines and
 * compare them with that tree to the precision the report prints. The tallies come either from
 * games played by the runner or from made-up results added one seed at a time. Since the report is
 * read by column, word position and repeated label, a change to its layout has to be followed
 * here.
 */
#include "sim/views/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <type_traits>

#include "sim/run/runner.h"
#include "sim/stats/comparisons.h"
#include "sim/stats/ending_pairs.h"
#include "sim/tally/run_tallies.h"
#include "sim/views/report.h"
#include "support/game_results.h"
#include "support/lines.h"

namespace quorb {
namespace {

// Just enough JSON to read formatJson back: objects, arrays, numbers, strings and literals.
struct Json {
    // No field names the kind of a value: it shows in which members are filled. A default Json is
    // not null, so a missing member reads as the number 0 with no items.
    bool null = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::string> keys;  ///< of an object, one per value
    std::vector<Json> values;

    // A missing name is recorded as a failure, and a static empty value is returned so that a
    // chain such as json["a"]["b"] can go on. To ask whether a member is there at all, use holds.
    const Json& operator[](std::string_view name) const {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == name) {
                return values[i];
            }
        }
        ADD_FAILURE() << "no member " << name;
        static const Json kMissing;
        return kMissing;
    }
    // Indexes an array's items, not an object's values. EXPECT_LT lets the test go on, so the
    // bound is tested again before the access.
    const Json& operator[](std::size_t i) const {
        EXPECT_LT(i, items.size());
        static const Json kMissing;
        return i < items.size() ? items[i] : kMissing;
    }
};

// A recursive reader whose one moving part is at_, the place of the next character. It views the
// text without owning it, so the text has to outlive the reader; the Json it returns holds copies
// and does not depend on the text.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Reads one value and leaves at_ just after it, which is what lets objects and arrays call it
    // for their parts.
    Json value() {
        skipBlanks();
        Json json;
        const char c = at_ < text_.size() ? text_[at_] : '\0';
        if (c == '{') {
            ++at_;
            // Asking for the closing brace before each key also covers an empty object. The key is
            // read by value() itself, as a string of which the text is kept.
            while (next() != '}') {
                json.keys.push_back(value().text);
                expect(':');
                json.values.push_back(value());
                if (next() == ',') {
                    ++at_;
                }
            }
            ++at_;
        } else if (c == '[') {
            ++at_;
            while (next() != ']') {
                json.items.push_back(value());
                if (next() == ',') {
                    ++at_;
                }
            }
            ++at_;
        } else if (c == '"') {
            // A string ends at the next quote and escapes are not decoded, so the names and texts
            // compared here have to be free of them.
            const std::size_t end = text_.find('"', at_ + 1);
            json.text = std::string(text_.substr(at_ + 1, end - at_ - 1));
            at_ = end + 1;
        } else if (text_.substr(at_, 4) == "null") {
            json.null = true;
            at_ += 4;
        } else if (text_.substr(at_, 4) == "true" || text_.substr(at_, 5) == "false") {
            // A literal becomes a number, 1 for true and 0 for false; a test that has to tell true
            // from 1 must look at the text itself.
            json.number = c == 't' ? 1 : 0;
            at_ += c == 't' ? 4 : 5;
        } else {
            // strtod needs a terminated string, which a view does not promise, so a short piece is
            // copied out. Its end pointer then tells how many characters the number took.
            const std::string rest(text_.substr(at_, 40));
            char* end = nullptr;
            json.number = std::strtod(rest.c_str(), &end);
            EXPECT_NE(end, rest.c_str()) << "not JSON at " << rest;
            at_ += static_cast<std::size_t>(end - rest.c_str());
        }
        return json;
    }

  private:
    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) {
            ++at_;
        }
    }
    // Looks at the next character that is not blank without taking it; the caller moves at_ on.
    char next() {
        skipBlanks();
        EXPECT_LT(at_, text_.size()) << "the JSON ends early";
        return at_ < text_.size() ? text_[at_] : '}';
    }
    // Takes one character whether or not it matches, so that reading goes on after a recorded
    // failure.
    void expect(char c) {
        EXPECT_EQ(next(), c) << "at " << at_;
        ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Splits at any run of white space, so the padding between the report's columns does not matter.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A figure as the report shows it against the JSON's: equal to the report's last decimal,
// "-" where the JSON has none, "low-high" against an interval.
void expectShown(std::string shown, const Json& figure, const std::string& where) {
    // The trace names the figure in each failure below; shown is a copy, so the percent sign can
    // be cut off it.
    SCOPED_TRACE(where + ": " + shown);
    if (!shown.empty() && shown.back() == '%') {
        shown.pop_back();
    }
    // Has to come before the search for a dash and before stod, which would throw on a lone "-".
    if (shown == "-") {
        EXPECT_TRUE(figure.null);
        return;
    }
    // Allows half a unit of the last decimal shown: "12.3" has one decimal, so the JSON's value
    // may be 0.05 away, and "12" allows 0.5. The extra 1e-9 covers rounding in the arithmetic when
    // the value lies exactly on a half.
    const auto near = [&](const std::string& number, double value) {
        const std::size_t point = number.find('.');
        const int decimals =
            point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
        EXPECT_NEAR(std::stod(number), value, 0.5 * std::pow(10.0, -decimals) + 1e-9);
    };
    // The search starts at 1 so that a leading minus sign is not taken for the separator: "-5-3"
    // splits into -5 and 3.
    const std::size_t dash = shown.find('-', 1);
    if (dash != std::string::npos) {
        ASSERT_EQ(figure.items.size(), 2U);
        near(shown.substr(0, dash), figure.items[0].number);
        near(shown.substr(dash + 1), figure.items[1].number);
        return;
    }
    ASSERT_FALSE(figure.null);
    near(shown, figure.number);
}

// One end of an interval as the report shows it ("-" where the JSON has none).
void expectEnd(const std::string& shown, const Json& interval, std::size_t end,
               const std::string& where) {
    // Entered when either side has no interval, and then both must have none, so a "-" beside real
    // bounds fails as surely as a number beside null.
    if (shown == "-" || interval.null) {
        EXPECT_EQ(shown, "-") << where;
        EXPECT_TRUE(interval.null) << where;
        return;
    }
    ASSERT_EQ(interval.items.size(), 2U) << where;
    expectShown(shown, interval.items[end], where);
}

// The line that starts with label, the nth time from the top.
std::string lineOf(const std::vector<std::string>& lines, const std::string& label, long nth = 1) {
    for (const std::string& line : lines) {
        // The count goes down only on lines that match, as && stops before --nth on the others.
        // With nth 2, the first match leaves 1 and the second reaches 0 and is returned.
        if (line.starts_with(label) && --nth == 0) {
            return line;
        }
    }
    ADD_FAILURE() << "no line " << label;
    return label;
}

RunTallies playRun(const RunDescription& run) {
    // Takes over the policies, the --by choice and the first seed range; further ranges and the
    // other settings of the description are not played.
    RunRequest request;
    request.policies = run.policies;
    request.shape.by = run.shape.by;
    request.games = run.seeds.front().games;
    request.firstSeed = run.seeds.front().first;
    request.threads = 4;
    std::atomic<std::uint64_t> done{0};
    return runGames(request, done);
}

// The --by tables of a policy against its rows in the JSON.
void expectByTables(const std::vector<std::string>& lines, std::size_t firstHeader,
                    const Json& rows) {
    // Three tables of n rows lie below one another with two lines between them. Counted from
    // firstHeader, their rows start at 1, n + 3 and 2n + 5: with 13 rows, at 1, 16 and 31. The
    // loop runs over the JSON's rows, so a caller that needs rows to be there has to check that
    // itself.
    for (std::size_t r = 0; r < rows.items.size(); ++r) {
        const Json& row = rows[r];
        const std::string where = "--by row " + row["profession"].text;
        auto counts = wordsOf(lines.at(firstHeader + 1 + r));
        ASSERT_GE(counts.size(), 8U) << where;
        // Columns are counted from the end of the line because a row's label may be more than one
        // word; the sizes asked for leave at least one word for it.
        counts.erase(counts.begin(), counts.end() - 7);
        expectShown(counts[0], row["games"], where + " games");
        expectShown(counts[1], row["endings"]["offered"]["percent"], where + " Amulet%");
        expectShown(counts[2], row["endings"]["died"]["percent"], where + " died%");
        expectShown(counts[3], row["endings"]["quit"]["percent"], where + " quit%");
        // In a --by row the per-game figures are bare numbers, not objects with a mean, so they
        // are compared directly.
        expectShown(counts[4], row["answered"], where + " answered");
        expectShown(counts[5], row["ignored"], where + " ignored");
        expectShown(counts[6], row["punished"], where + " punished");

        auto means = wordsOf(lines.at(firstHeader + rows.items.size() + 3 + r));
        ASSERT_GE(means.size(), 6U) << where;
        means.erase(means.begin(), means.end() - 5);
        expectShown(means[0], row["score"]["mean"], where + " mean score");
        expectShown(means[1], row["score"]["median"], where + " median");
        expectShown(means[2], row["tithe"]["mean"], where + " mean tithe");
        expectEnd(means[3], row["tithe"]["interval_95"], 0, where + " 95% from");
        expectEnd(means[4], row["tithe"]["interval_95"], 1, where + " 95% to");

        auto others = wordsOf(lines.at(firstHeader + 2 * rows.items.size() + 5 + r));
        ASSERT_GE(others.size(), 3U) << where;
        others.erase(others.begin(), others.end() - 2);
        expectShown(others[0], row["deepest_level"]["mean"], where + " deepest");
        expectShown(others[1], row["turns"]["mean"], where + " turns");
    }
}

TEST(Json, OnePolicysFiguresAreTheReportsFigures) {
    RunDescription run;
    run.policies = {AnswerPolicy::random};
    run.settings.policy = AnswerPolicy::random;
    run.shape.by.profession = true;
    run.shape.by.devotee = true;
    run.seeds = {SeedRange{7, 600}};  // enough games for every interval
    const RunTallies tallies = playRun(run);
    const std::vector<std::string> lines = testing::linesOf(formatReport(run, tallies));
    // policy is a copy, made before the temporary tree it comes from is destroyed at the end of
    // this statement; a reference would dangle.
    const Json policy = JsonReader(formatJson(run, tallies)).value()["policies"][0];

    for (const auto& [label, name] :
         {std::pair{"  offered Amulet", "offered"}, {"  died", "died"}, {"  quit", "quit"}}) {
        // The label fills the first 16 columns, so cutting them off leaves the count, the
        // percentage and the interval, whatever words the label has.
        const auto words = wordsOf(lineOf(lines, label).substr(16));
        ASSERT_EQ(words.size(), 3U) << label;
        const Json& ending = policy["endings"][name];
        expectShown(words[0], ending["games"], label);
        expectShown(words[1], ending["percent"], label);
        expectShown(words[2], ending["interval_95"], label);
    }
    for (const auto& [label, name] : {std::pair{"Score ", "score"},
                                      {"Tithe ", "tithe"},
                                      {"Turns ", "turns"},
                                      {"Deepest level ", "deepest_level"}}) {
        const std::string start = label;  // a lambda cannot capture a structured binding
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with(start);
        });
        // Three lines are read, at to at + 2, so at + 3 may be the end itself but not beyond it.
        ASSERT_LE(at + 3, lines.end()) << label;
        const auto words = wordsOf(at->substr(15));
        ASSERT_EQ(words.size(), 4U) << label;
        const Json& figure = policy[name];
        expectShown(words[0], figure["mean"], label);
        expectShown(words[1], figure["median"], label);
        expectShown(words[2], figure["p90"], label);
        expectShown(words[3], figure["max"], label);
        // The lines below: the ends of the mean's, the median's and the 90th's intervals.
        for (std::size_t end = 0; end < 2; ++end) {
            // The first line below the figures holds the low ends and the second the high ends, so
            // end is both the line to read and the index into the JSON's interval.
            const auto ends = wordsOf((at + 1 + static_cast<long>(end))->substr(15));
            ASSERT_EQ(ends.size(), 3U) << label;
            expectEnd(ends[0], figure["interval_95"], end, label);
            expectEnd(ends[1], figure["median_interval_95"], end, label);
            expectEnd(ends[2], figure["p90_interval_95"], end, label);
        }
    }
    // "Per" and "game:" are words 0 and 1, so the values stand at 2, 4, 6 and 8, with one word of
    // label after each of the first three.
    const auto perGame = wordsOf(lineOf(lines, "Per game: "));
    ASSERT_EQ(perGame.size(), 11U);
    for (const auto& [at, name] :
         {std::pair{2, "answered"}, {4, "ignored"}, {6, "punished"}, {8, "sacrifice_worth"}}) {
        expectShown(perGame[static_cast<std::size_t>(at)], policy["per_game"][name]["mean"], name);
    }
    const std::string heading = "By profession, answers random";
    const auto at = std::find(lines.begin(), lines.end(), heading);
    ASSERT_NE(at, lines.end());
    // The heading is followed by the first table's header line, hence the 1.
    expectByTables(lines, static_cast<std::size_t>(at - lines.begin()) + 1, policy["by"]);

    const auto devotees = std::find(lines.begin(), lines.end(),
                                    "By the chosen one's profession and gender, answers random");
    ASSERT_NE(devotees, lines.end());
    const auto devoteeAt = static_cast<std::size_t>(devotees - lines.begin());
    const Json& devoteeRows = policy["by_devotee"];
    expectByTables(lines, devoteeAt + 1, devoteeRows);
    // The loops over these rows would pass on an empty array, so this makes sure there is
    // something to compare.
    ASSERT_GT(devoteeRows.items.size(), 20U);
    for (std::size_t r = 0; r < devoteeRows.items.size(); ++r) {
        const Json& row = devoteeRows[r];
        // The heading and the header line come first, so row r is at devoteeAt + 2 + r. The space
        // after the gender makes sure the whole word matches.
        EXPECT_TRUE(lines[devoteeAt + 2 + r].starts_with(row["profession"].text + " " +
                                                         row["gender"].text + " "))
            << lines[devoteeAt + 2 + r];
    }
    // Each table's test, as its last line shows it.
    for (const auto& [first, name] : {std::pair{at - lines.begin(), "by_heterogeneity"},
                                      {devotees - lines.begin(), "by_devotee_heterogeneity"}}) {
        // The search starts at the table's own heading, as both tables have a line that starts
        // this way and a search from the top would find the first one twice.
        const auto test =
            std::find_if(lines.begin() + first, lines.end(), [](const std::string& l) {
                return l.starts_with("Do the rows differ in mean tithe? p = ");
            });
        ASSERT_LT(test + 3, lines.end()) << name;
        // The phrases wrap to the next lines.
        const auto words = wordsOf(*test + " " + *(test + 1) + " " + *(test + 2));
        ASSERT_GE(words.size(), 24U) << *test;
        const Json& figures = policy[name];
        const std::string where(name);
        EXPECT_EQ(figures["figure"].text, "tithe");
        EXPECT_EQ(figures["test"].text, "permutation");
        // The nine words of "Do the rows differ in mean tithe? p =" are 0 to 8, so p is word 9.
        // The other positions depend on the wording in the same way, and the check for "error"
        // catches a shift before the number after it is read.
        expectShown(words[9], figures["p"], where + " p");
        expectShown(words[11], figures["permutations"], where + " permutations");
        ASSERT_EQ(words[22], "error") << *(test + 1);
        // Two characters follow the number in its word and are cut off before it is compared.
        expectShown(words[23].substr(0, words[23].size() - 2), figures["monte_carlo_error"],
                    where + " Monte Carlo error");
        EXPECT_EQ(figures["adjustment"].text, "none");
        // The observed arrangement counts as one of the permutations, so p cannot be 0: with 0 of
        // 999 at least as large, it is 1 / 1000 = 0.001.
        EXPECT_NEAR(
            figures["p"].number,
            (figures["at_least_as_large"].number + 1) / (figures["permutations"].number + 1),
            1e-12);
        const double rows =
            static_cast<double>(name == std::string("by_heterogeneity") ? policy["by"].items.size()
                                                                        : devoteeRows.items.size());
        // The permutation test has to take in every row, while Welch's may leave some out, so for
        // the latter the tested and the left out are added up.
        EXPECT_EQ(figures["rows_tested"].number, rows);
        EXPECT_EQ(figures["too_many_games"].number, 0) << "false";
        // Welch's F of the same rows, beside it, by name.
        const Json& welch = figures["welch"];
        EXPECT_EQ(welch["rows_tested"].number + welch["rows_left_out"].number, rows);
        EXPECT_GT(welch["f"].number, 0);
        EXPECT_GT(welch["p"].number, 0);
    }
}

TEST(Json, EachPolicysColumnHasItsFiguresInTheJson) {
    RunDescription run;
    run.policies = {AnswerPolicy::patient, AnswerPolicy::help, AnswerPolicy::random};
    run.settings.policy = AnswerPolicy::patient;
    run.shape.by.profession = true;
    // Enough games for every interval, the difference's too.
    run.seeds = {SeedRange{4294967200U, figures::titheDifference.intervalGames}};
    const RunTallies tallies = playRun(run);
    const std::vector<std::string> lines = testing::linesOf(formatReport(run, tallies));
    const Json json = JsonReader(formatJson(run, tallies)).value();

    struct Row {
        const char* label;
        // Which line with this label is meant, counted from 1 at the top, since the interval lines
        // repeat their labels.
        long nth;
        std::vector<const char*> path;  ///< within the policy's object
        long end = -1;                  ///< which end of an interval, or -1 for a number
    };
    // The nth values follow the order of the report: the first two "95% from" lines belong to the
    // score's mean and median, so the tithe's is the third. An interval line added to the report
    // shifts the counts of those below it.
    const Row rows[] = {
        {"Offered Amulet %", 1, {"endings", "offered", "percent"}},
        {"  95% interval", 1, {"endings", "offered", "interval_95"}},
        {"Died %", 1, {"endings", "died", "percent"}},
        {"  95% interval", 2, {"endings", "died", "interval_95"}},
        {"Quit %", 1, {"endings", "quit", "percent"}},
        {"  95% interval", 3, {"endings", "quit", "interval_95"}},
        {"Score mean", 1, {"score", "mean"}},
        {"  95% from", 1, {"score", "interval_95"}, 0},
        {"  95% to", 1, {"score", "interval_95"}, 1},
        {"Score median", 1, {"score", "median"}},
        {"  95% from", 2, {"score", "median_interval_95"}, 0},
        {"  95% to", 2, {"score", "median_interval_95"}, 1},
        {"Tithe mean", 1, {"tithe", "mean"}},
        {"  95% from", 3, {"tithe", "interval_95"}, 0},
        {"  95% to", 3, {"tithe", "interval_95"}, 1},
        {"Deepest level", 1, {"deepest_level", "mean"}},
        {"  95% from", 4, {"deepest_level", "interval_95"}, 0},
        {"  95% to", 4, {"deepest_level", "interval_95"}, 1},
        {"Turns", 1, {"turns", "mean"}},
        {"  95% from", 5, {"turns", "interval_95"}, 0},
        {"  95% to", 5, {"turns", "interval_95"}, 1},
        {"  answered", 1, {"per_game", "answered", "mean"}},
        {"  ignored", 1, {"per_game", "ignored", "mean"}},
        {"  punished", 1, {"per_game", "punished", "mean"}},
        {"  sacrifice worth", 1, {"per_game", "sacrifice_worth", "mean"}},
        {"  mean difference", 1, {"tithe_difference", "mean"}},
    };
    for (const Row& row : rows) {
        const std::string line = lineOf(lines, row.label, row.nth);
        for (std::size_t p = 0; p < run.policies.size(); ++p) {
            // The label takes 18 columns and each policy 12, so policy 1 is read from column 30.
            // The min keeps substr from throwing on a short line, which then gives an empty cell
            // and fails the next check.
            const auto cell = wordsOf(line.substr(std::min(line.size(), 18 + 12 * p), 12));
            ASSERT_EQ(cell.size(), 1U) << line;
            const std::string& shown = cell.front();
            const bool difference = std::string_view(row.path.front()) == "tithe_difference";
            // The first policy's object has no such member, and looking it up would record a
            // failure, so the report's "-" is checked by itself.
            if (difference && p == 0) {
                EXPECT_EQ(shown, "-") << "the first policy has no difference from itself";
                continue;
            }
            // A pointer, because it is moved down the tree one member at a time, from the policy
            // to "endings", "died" and "percent" for example.
            const Json* figure = &json["policies"][p];
            for (const char* member : row.path) {
                figure = &(*figure)[member];
            }
            const std::string where = std::string(row.label) + " of policy " + std::to_string(p);
            // A row without an end may still show an interval, as "low-high" in one cell;
            // expectShown splits it.
            if (row.end >= 0) {
                expectEnd(shown, *figure, static_cast<std::size_t>(row.end), where);
            } else {
                expectShown(shown, *figure, where);
            }
        }
    }
    // The paired interval of each policy against the first, from its pair.
    for (std::size_t p = 1; p < run.policies.size(); ++p) {
        // Policy 0 has no pair of its own here, so policy p is found at p - 1.
        const Json& pair = json["pairs"][p - 1];
        EXPECT_EQ(pair["policy"].text, policyName(run.policies[p]));
        EXPECT_EQ(pair["against"].text, policyName(run.policies.front()));
        for (std::size_t end = 0; end < 2; ++end) {
            // The five intervals with ends above it, from the score's mean to the turns, make the
            // tithe difference's the sixth.
            const std::string line = lineOf(lines, end == 0 ? "  95% from" : "  95% to", 6);
            const auto cell = wordsOf(line.substr(std::min(line.size(), 18 + 12 * p), 12));
            ASSERT_EQ(cell.size(), 1U) << line;
            expectEnd(cell.front(), pair["tithe_difference"]["interval_95"], end,
                      "the tithe difference of policy " + std::to_string(p));
        }
    }
    std::size_t policy = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The tables come in the order of the policies, so a counter matches them. The check after
        // the loop fails if a policy's table is not found, which the loop alone would not notice.
        if (lines[i].starts_with("By profession, answers ")) {
            expectByTables(lines, i + 1, json["policies"][policy++]["by"]);
        }
    }
    EXPECT_EQ(policy, run.policies.size());
}

// Whether an object holds a member of that name.
bool holds(const Json& object, std::string_view name) {
    // Looks in the keys directly, since operator[] would turn an absent member into a test
    // failure.
    return std::find(object.keys.begin(), object.keys.end(), name) != object.keys.end();
}

// A mean's figures in a policy's object or a --by row: a histogram's interval, or a half width
// of moments (named to say it is the normal interval's), null below the figure's own games;
// never a half width beside a null interval.
void expectMeanIntervals(const Json& figures, std::uint64_t games, bool row,
                         const std::string& where) {
    const auto expectMean = [&](const Figure& figure, const Json& shown, bool histogram) {
        SCOPED_TRACE(where + " " + std::string(figure.json));
        // With a threshold of 0 every number of games would count as enough, and the check of the
        // null side would mean nothing.
        ASSERT_GT(figure.intervalGames, 0U);
        // The threshold itself is enough: at 30, an interval is null with 29 games and given with
        // 30.
        const bool given = games >= figure.intervalGames;
        EXPECT_FALSE(holds(shown, "half_width_95"));
        const Json& interval = shown[histogram ? "interval_95" : "normal_half_width_95"];
        EXPECT_EQ(interval.null, !given);
        EXPECT_EQ(holds(shown, "normal_half_width_95"), !histogram);
    };
    // The fields differ in type, so the lambda is generic, and the type of a field's Holder tells
    // a histogram from moments at compile time.
    const auto each = [&](const auto& fields) {
        forEachField(fields, [&](const auto& field) {
            using Holder = typename std::remove_cvref_t<decltype(field)>::Holder;
            const Figure& figure = field.figure;
            const bool histogram = std::is_same_v<Holder, ValueHistogram>;
            // A difference is checked where the object has one, which leaves out the first policy.
            // A row's per-game means are skipped because they are bare numbers without an
            // interval.
            if (figure.kind == FigureKind::measure ||
                (figure.kind == FigureKind::difference && holds(figures, figure.json))) {
                expectMean(figure, figures[figure.json], histogram);
            } else if (figure.kind == FigureKind::perGame && !row) {
                expectMean(figure, figures["per_game"][figure.json], histogram);
            }
        });
    };
    // Rows and policies keep different sets of fields, so each is walked with its own.
    if (row) {
        each(kCellFields);
    } else {
        each(kPolicyFields);
    }
}

TEST(Json, EachMeanHasItsIntervalFromItsOwnNumberOfGames) {
    std::vector<std::uint64_t> counts{2, 29, 30};
    forEachField(kPolicyFields, [&](const auto& field) {
        const std::uint64_t games = field.figure.intervalGames;
        if (games > 0) {
            // Both sides of each threshold are tried, the last number of games without an interval
            // and the first with one.
            counts.insert(counts.end(), {games - 1, games});
        }
    });
    // unique removes only neighbours that are equal, so the counts have to be sorted first.
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    // The list starts with three counts, so at least two others have to come from the fields; a
    // single threshold of 30 would add nothing new.
    ASSERT_GE(counts.size(), 5U) << "the measures need different numbers of games";
    for (const std::uint64_t games : counts) {
        RunDescription run;
        run.policies = {AnswerPolicy::help, AnswerPolicy::smite};
        run.shape.by.profession = true;
        run.seeds = {SeedRange{1, games}};
        RunTallies tallies(2, run.shape);
        for (std::uint64_t i = 0; i < games; ++i) {
            // Spreads the values over 0 to 100 in a fixed order: 0, 37, 74, then 111 % 101 = 10.
            // As 37 and 101 share no factor, a value comes back only after 101 games.
            const auto v = static_cast<std::int32_t>(i * 37 % 101);
            GameResult help = testing::gameResult(Ending::died, 10 * v, v);
            help.turns = 100 + v;
            help.deepestLevel = 1 + v % 9;
            help.answered = v % 3;
            help.sacrificeWorth = v % 5;
            // The same role and alignment in all games puts them into one --by row, which the size
            // check below relies on.
            help.role = 1;
            help.alignment = 1;
            GameResult smite = help;
            // Only the tithe differs from help's, so the tithe difference varies between seeds: a
            // v of 37 gives 37 against 2.
            smite.tithe = v % 7;
            tallies.add(std::vector{help, smite});
        }
        const Json json = JsonReader(formatJson(run, tallies)).value();
        for (std::size_t p = 0; p < 2; ++p) {
            const Json& policy = json["policies"][p];
            const std::string where = std::to_string(games) + " games, policy " + std::to_string(p);
            EXPECT_EQ(holds(policy, "tithe_difference"), p == 1) << where;
            expectMeanIntervals(policy, games, false, where);
            ASSERT_EQ(policy["by"].items.size(), 1U) << where;
            expectMeanIntervals(policy["by"][0], games, true, where + " --by row");
        }
    }
}

TEST(Json, EveryPairsFiguresAndIntervalsThatEndExactlyAtTheirBounds) {
    // smite is help with 100 more score and 10 more tithe on each of three seeds, and patient
    // the same as help but for one seed that it quits.
    const auto game = testing::gameResult;
    RunDescription run;
    run.policies = {AnswerPolicy::help, AnswerPolicy::smite, AnswerPolicy::patient};
    run.shape.allPairs = true;
    run.seeds = {SeedRange{1, 3}};
    RunTallies tallies(3, RunShape{.by = {}, .allPairs = true});
    for (const std::int32_t tithe : {10, 20, 30}) {
        const GameResult help = game(Ending::died, tithe * 10, tithe);
        // On the last seed patient keeps help's score but has no tithe, a difference of -30 there
        // and 0 on the other two, so the mean is -30 / 3 = -10.
        const GameResult patient = tithe == 30 ? game(Ending::quit, tithe * 10, 0) : help;
        tallies.add(std::vector{help, game(Ending::died, help.score + 100, tithe + 10), patient});
    }
    const std::string text = formatJson(run, tallies);
    const Json json = JsonReader(text).value();
    // Looked for in the text because the reader would give 1 for true.
    EXPECT_NE(text.find("\"all_pairs\": true,"), std::string::npos) << text;
    // Three policies make three pairs, in this order: smite against help, patient against help,
    // patient against smite.
    ASSERT_EQ(json["pairs"].items.size(), 3U);
    const Json& smite = json["pairs"][0];
    EXPECT_EQ(smite["policy"].text, "smite");
    EXPECT_EQ(smite["against"].text, "help");
    EXPECT_EQ(smite["seeds"].number, 3);
    // 3 of 3 ends at exactly 100, 0 of 3 starts at exactly 0.
    EXPECT_EQ(smite["better"]["seeds"].number, 3);
    EXPECT_EQ(smite["better"]["percent"].number, 100);
    EXPECT_EQ(smite["better"]["interval_95"][1].number, 100);
    EXPECT_GT(smite["better"]["interval_95"][0].number, 0);
    EXPECT_EQ(smite["same"]["interval_95"][0].number, 0);
    EXPECT_EQ(smite["worse"]["interval_95"][0].number, 0);
    EXPECT_LT(smite["worse"]["interval_95"][1].number, 100);
    EXPECT_EQ(smite["score_difference"]["mean"].number, 100);
    EXPECT_TRUE(smite["score_difference"]["interval_95"].null) << "too few seeds for one";
    EXPECT_TRUE(smite["tithe_difference"]["interval_95"].null);
    // The search starts at the pairs because the policies before them do have half widths, whose
    // name contains this text.
    EXPECT_EQ(text.find("half_width_95", text.find("\"pairs\"")), std::string::npos)
        << "no normal half width in the pairs";
    // The difference is 10 on all three seeds, so it has no spread and p comes out as 0.
    EXPECT_EQ(smite["tithe_difference"]["p"].number, 0);
    EXPECT_EQ(smite["tithe_difference"]["holm_p"].number, 0);
    // Which p values are adjusted, and over which family.
    EXPECT_EQ(smite["score_difference"]["adjustment"].text, "none");
    const Json& holm = smite["tithe_difference"]["adjustment"];
    EXPECT_EQ(holm["method"].text, "holm");
    EXPECT_EQ(holm["family"].text, "the mean tithe differences of the 3 pairs");
    EXPECT_EQ(smite["endings"]["died"]["adjustment"].text, "none");
    // The rates' difference in percentage points, with Newcombe's interval.
    EXPECT_EQ(smite["endings"]["died"]["difference_percent"].number, 0);
    // Both policies die on 3 of 3 seeds, yet the interval reaches to both sides of 0, as so few
    // seeds leave either rate uncertain.
    EXPECT_LT(smite["endings"]["died"]["interval_95"][0].number, 0);
    EXPECT_GT(smite["endings"]["died"]["interval_95"][1].number, 0);

    const Json& patient = json["pairs"][1];
    EXPECT_EQ(patient["policy"].text, "patient");
    EXPECT_EQ(patient["worse"]["seeds"].number, 1);
    EXPECT_EQ(patient["same"]["seeds"].number, 2);
    EXPECT_NEAR(patient["tithe_difference"]["mean"].number, -10, 1e-12);
    const Json& quit = patient["endings"]["quit"];
    EXPECT_EQ(quit["only_policy"].number, 1);
    EXPECT_EQ(quit["only_against"].number, 0);
    EXPECT_EQ(quit["both"].number, 0);
    EXPECT_EQ(quit["neither"].number, 2);
    EXPECT_EQ(quit["p"].number, 1) << "one discordant seed is no evidence";
    // patient quits on 1 of 3 seeds and help on none, a difference of 33.3 points.
    EXPECT_NEAR(quit["difference_percent"].number, 100.0 / 3, 1e-9);
    // The cells are both, first only, second only and neither, the same four counts as checked
    // above. The function gives fractions, hence the factor of 100.
    const Interval rates = rateDifferenceInterval95(EndingPairs{0, 0, 1, 2});
    EXPECT_NEAR(quit["interval_95"][0].number, 100 * rates.low, 1e-9);
    EXPECT_NEAR(quit["interval_95"][1].number, 100 * rates.high, 1e-9);
    // help dies on all three seeds and patient on two, so the seed that patient quits counts for
    // help alone.
    EXPECT_EQ(patient["endings"]["died"]["only_against"].number, 1);

    const Json& other = json["pairs"][2];
    EXPECT_EQ(other["policy"].text, "patient");
    EXPECT_EQ(other["against"].text, "smite");
    // patient's tithes of 10, 20 and 0 meet smite's 20, 30 and 40, so it is behind on each seed.
    EXPECT_EQ(other["worse"]["seeds"].number, 3);
    EXPECT_EQ(other["worse"]["interval_95"][1].number, 100);
    // Holm over the three pairs: smite's p of 0 first, then twice the smaller of the others',
    // then the larger at least that.
    const double mine = other["tithe_difference"]["p"].number;
    const double theirs = patient["tithe_difference"]["p"].number;
    ASSERT_GT(mine, 0);
    ASSERT_NE(mine, theirs);
    // With 0.1 and 0.4 the results are 0.2 and 0.4. With 0.3 and 0.4 the second becomes 0.6 and
    // lifts the third to 0.6 too, since an adjusted p may not be below that of a smaller one.
    const double second = std::min(1.0, 2 * std::min(mine, theirs));
    const double third = std::max(second, std::max(mine, theirs));
    // The JSON keeps 12 significant digits.
    EXPECT_NEAR(other["tithe_difference"]["holm_p"].number, mine < theirs ? second : third, 1e-11);
    EXPECT_NEAR(patient["tithe_difference"]["holm_p"].number, mine < theirs ? third : second,
                1e-11);

    // From kPairedIntervalSeeds seeds on, the intervals: none wide where there is no spread.
    RunTallies many(3, RunShape{.by = {}, .allPairs = true});
    // The tithe goes through 10, 20 and 30, but the differences stay at 100 and 10, so both ends
    // of an interval fall on the mean.
    for (std::uint64_t i = 0; i < kPairedIntervalSeeds; ++i) {
        const auto tithe = static_cast<std::int32_t>(10 * (1 + i % 3));
        const GameResult help = game(Ending::died, tithe * 10, tithe);
        many.add(std::vector{help, game(Ending::died, help.score + 100, tithe + 10), help});
    }
    run.seeds = {SeedRange{1, kPairedIntervalSeeds}};
    const Json enough = JsonReader(formatJson(run, many)).value();
    EXPECT_EQ(enough["pairs"][0]["score_difference"]["interval_95"][0].number, 100);
    EXPECT_EQ(enough["pairs"][0]["score_difference"]["interval_95"][1].number, 100);
    EXPECT_EQ(enough["pairs"][0]["tithe_difference"]["interval_95"][0].number, 10);

    RunDescription alone;
    alone.seeds = {SeedRange{1, 3}};
    // Searching the whole text for this word rules out "all_pairs" as well as "pairs".
    EXPECT_EQ(formatJson(alone, RunTallies(1, RunShape{})).find("pairs"), std::string::npos)
        << "one policy has none";
}

}  // namespace
}  // namespace quorb
