/*
 * Turns the program's arguments into the player's choices. The arguments are first joined into one
 * text and split again at blanks and tabs, so "-a n" given as one argument reads like two.
 * parseOptions then walks the words from left to right and writes role, alignment and debug flag
 * into the game's selection, a later option replacing an earlier one. A bad value costs one
 * message and the walk goes on, while an unknown word ends the program through QuitProgram.
 */
#include "selection/command_line.h"

#include "console/output.h"
#include "console/quit.h"
#include "data/alignments.h"
#include "data/roles.h"
#include "state/game.h"

namespace quorb {

namespace {
constexpr std::size_t kMaxWords = 10;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The row an option value selects: the position (from 1) of its first occurrence in the
// option's letters, 0 when it does not occur. An empty value never does.
std::int16_t positionIn(std::string_view letters, std::string_view value) {
    // In "lnc" the value "n" is found at 1 and gives row 2. A longer value counts when it occurs
    // as a run, so "nc" also gives 2, while "cl" gives 0.
    const auto position = value.empty() ? std::string_view::npos : letters.find(value);
    return position == std::string_view::npos ? 0 : static_cast<std::int16_t>(position + 1);
}

void reportInvalid(Game& game, std::string_view value, std::string_view option,
                   std::string_view letters) {
    // The value comes from outside: a line feed in it must not break the message line.
    std::string shown(value);
    for (char& c : shown) {
        if (c == '\n') {
            c = '?';
        }
    }
    // Each & takes the next piece in order, so the number of marks and pieces must stay equal,
    // five here.
    printTemplate(game.console, "Invalid value &&& for -&; valid values are: &",
                  {"\"", shown, "\"", option, letters});
}

// The role's single allowed alignment, or 0 when it allows more.
std::int16_t impliedAlignment(std::int16_t role) {
    std::string_view letters = roleTable[role].alignments;
    // Trailing blanks are padding and are cut first, so that a single letter is seen as size 1. A
    // text of blanks alone becomes empty and gives 0.
    const auto end = letters.find_last_not_of(' ');
    letters = letters.substr(0, end == std::string_view::npos ? 0 : end + 1);
    return letters.size() == 1 ? alignmentByLetter(letters[0]) : 0;
}
}  // namespace

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Goes by the index, not by whether the text is still empty, so an empty first argument
        // still leaves its blank.
        if (i > 0) {
            text += ' ';
        }
        text += arguments[i];
    }
    return text;
}

CommandWords splitCommandLine(std::string_view commandText) {
    CommandWords words;
    bool inWord = false;
    for (const char c : commandText) {
        if (isBlank(c)) {
            inWord = false;
            continue;
        }
        if (!inWord) {
            // Checked only when a new word begins, so the tenth word is read to its end before an
            // eleventh stops the loop.
            if (words.size() == kMaxWords) {
                break;
            }
            words.emplace_back();
            inWord = true;
        }
        words.back() += c;
    }
    return words;
}

void parseOptions(Game& game, const CommandWords& words) {
    Selection& selection = game.selection;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::string_view option = std::string_view(word).substr(0, 2);
        if (option != "-a" && option != "-p") {
            // The whole word must match: "-Dx" falls through to the usage text.
            if (word == "-D") {
                selection.debugOption = true;
                continue;
            }
            // Never returns, so the code below only sees "-a" and "-p".
            showUsage(game);
        }
        std::string value;
        // Only a word of exactly three characters carries its own value. "-pk" does, but "-alc"
        // drops its tail and takes the next word, as a bare "-a" does. When no word follows, the
        // value is empty and gets reported as invalid.
        if (word.size() == 3) {
            value = word.substr(2);
        } else {
            value = i + 1 < words.size() ? words[i + 1] : std::string();
            ++i;  // the value word is not read as an option
        }
        const bool alignment = option == "-a";
        const std::string_view letters = alignment ? alignmentLetters : roleLetters;
        const std::int16_t row = positionIn(letters, value);
        if (row == 0) {
            reportInvalid(game, value, alignment ? "a" : "p", letters);
        } else if (alignment) {
            selection.chosenAlignment = row;
        } else {
            selection.chosenRole = row;
            // A role with one alignment overrides an earlier choice, but a later -a replaces it
            // again: "-a c -pk" ends with alignment 1, "-pk -a c" with 3.
            if (const std::int16_t implied = impliedAlignment(row); implied != 0) {
                selection.chosenAlignment = implied;
            }
        }
    }
}

void showUsage(Game& game) {
    static constexpr std::string_view kUsage[] = {
        "Usage: quorb -a alignment -p profession -D",
        "",
        "alignment:",
        "    l = Lawful, n = Neutral, c = Chaotic",
        "",
        "profession:",
        "    a = Archaeologist,  b = Barbarian,   c = Cave dweller",
        "    h = Healer,         k = Knight,      m = Monk",
        "    p = Priest,         r = Ranger,      R = Rogue",
        "    s = Samurai,        t = Tourist,     v = Valkyrie",
        "    w = Wizard",
        "",
    };
    for (const std::string_view line : kUsage) {
        printText(game.console, line, Line::end);
    }
    // Leaves by exception, so choices already stored in the selection stay there and the caller
    // decides how the program ends.
    throw QuitProgram{};
}

}  // namespace quorb
