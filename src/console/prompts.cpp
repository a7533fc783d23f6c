/*
 * Reads keys for the rules and filters them. askChoice prints the prompt, then repeats waitKey
 * until a key is valid; askYesNo and morePause are built on it. Quitting is thrown as QuitProgram,
 * so callers see only real answers.
 */
#include "console/prompts.h"

#include <string>

#include "console/console.h"
#include "console/output.h"
#include "console/quit.h"

namespace quorb {

namespace {
// The size test keeps out scan keys, whose two characters could otherwise match by their first.
bool isValid(const Key& key, std::string_view keys) {
    return key.size() == 1 && keys.find(key[0]) != std::string_view::npos;
}
}  // namespace

Key waitKey(Console& console, std::string_view validKeys) { return console.readKey(validKeys); }

Key askChoice(Console& console, std::string_view keys, std::string_view prompt, bool quitAllowed) {
    if (!prompt.empty()) {
        printText(console, prompt);
        printText(console, " ");
    }
    std::string valid(keys);
    // With quitting allowed the list is never empty, so an empty keys then accepts only "q".
    if (quitAllowed && valid.find('q') == std::string::npos) {
        valid += 'q';
    }
    Key key = waitKey(console, valid);
    while (!valid.empty() && !isValid(key, valid)) {
        key = waitKey(console, valid);
    }
    if (quitAllowed && key.size() == 1 && (key[0] == 'q' || key[0] == 'Q')) {
        throw QuitProgram{};
    }
    return key;
}

bool askYesNo(Console& console, std::string_view question, bool quitShown) {
    const std::string_view keys = quitShown ? "ynq" : "yn";
    std::string prompt(question);
    prompt += " [";
    prompt += keys;
    prompt += ']';
    return askChoice(console, keys, prompt, true) == "y";
}

void morePause(Console& console, int indent) {
    const int row = cursorRow(console);
    const int column = cursorColumn(console);
    const std::string blanks(static_cast<std::size_t>(indent), ' ');
    printText(console, blanks + "--more");
    askChoice(console, "", "", false);
    moveCursor(console, row, column);
    // Overwrites the indent and the six characters of "--more". On the bottom row the line end
    // scrolls, so the restored position is a fresh row.
    printText(console, std::string(static_cast<std::size_t>(indent) + 6, ' '), Line::end);
    moveCursor(console, row, column);
}

}  // namespace quorb
