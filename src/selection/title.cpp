/*
 * Prints the opening banner and settles the role and alignment rows in game.selection, where 0
 * means still open. One yes/no question decides the path: yes fills the open fields with draws, no
 * leads through a menu for each. The role is settled before the alignment on both paths, because
 * the letters to draw or offer come from the chosen role's row. Quitting from a menu leaves by the
 * QuitProgram exception, not by a return value.
 */
#include "selection/title.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/output.h"
#include "console/prompts.h"
#include "console/quit.h"
#include "data/alignments.h"
#include "data/roles.h"
#include "state/game.h"

namespace quorb {

namespace {
// The banner: a 40-character title, an attribution after 8 blanks, a licence pointer after 26.
constexpr std::string_view kTitleLine = "quorb: a game of patience for small gods";
constexpr std::string_view kAttributionLine = "        Copyright (c) 2026, the quorb developers";
constexpr std::string_view kLicenceLine = "                          See LICENSE for details.";

constexpr std::size_t kRoleMenuIndent = 35;
constexpr std::size_t kAlignmentMenuIndent = 9;

// Any role but the Priest, whom only the command line can choose.
std::int16_t drawRole(Game& game) {
    std::int16_t role = randomInt(game, 1, 13);
    // Drawing again, rather than moving on to a neighbouring row, favours none of the other twelve
    // roles. Each rejected row costs one more draw: 7, 7, 3 gives role 3 after three draws.
    while (role == kPriestRole) {
        role = randomInt(game, 1, 13);
    }
    return role;
}

// Needs at least one letter. The draw counts from 1, so 2 out of "ln" gives 'n'; a single letter
// still uses up a draw.
char drawLetter(Game& game, std::string_view letters) {
    const std::int16_t k = randomInt(game, 1, static_cast<std::int16_t>(letters.size()));
    return letters[static_cast<std::size_t>(k - 1)];
}

// The menus end with the same two lines and the same prompt, indented alike.
char askMenu(Game& game, const std::string& indent, const std::string& keys) {
    printText(game.console, indent + "* - Random", Line::end);
    printText(game.console, indent + "q - Quit", Line::end);
    const Key key = askChoice(game.console, keys + "*q", indent + " (end)", false);
    // Handled here for both menus, so the callers have only a listed letter or '*' to deal with.
    if (key == "q") {
        throw QuitProgram{};
    }
    return key[0];
}

void chooseRole(Game& game) {
    clearScreen(game.console);
    printText(game.console, "Choose the profession from which you draw worshippers.", Line::end);
    const std::string indent(kRoleMenuIndent, ' ');
    std::string keys;
    for (std::int16_t row = 1; row <= roleTable.lastRow(); ++row) {
        // Skipping the row also keeps its letter out of keys, so the menu does not accept a role
        // it does not show.
        if (row == kPriestRole) {
            continue;
        }
        const RoleInfo& role = roleTable[row];
        printTemplate(game.console, "&& - &",
                      {indent, std::string_view(&role.letter, 1), role.plural});
        keys += role.letter;
    }
    const char letter = askMenu(game, indent, keys);
    game.selection.chosenRole = letter == '*' ? drawRole(game) : roleByLetter(letter);
}

void chooseAlignment(Game& game) {
    clearScreen(game.console);
    const std::string_view allowed = roleTable[game.selection.chosenRole].alignments;
    // A role with one alignment takes it without a menu: Rogues get 'c', hence row 3. The '\0'
    // only keeps allowed[0] from being read on an empty list; askMenu then replaces it.
    char letter = allowed.empty() ? '\0' : allowed[0];
    if (allowed.size() != 1) {
        printText(game.console, "Choose an alignment.", Line::end);
        const std::string indent(kAlignmentMenuIndent, ' ');
        for (std::int16_t row = 1; row <= alignmentTable.lastRow(); ++row) {
            const AlignmentInfo& alignment = alignmentTable[row];
            // Walking the table prints the rows in its order, whatever the order of the letters in
            // allowed.
            if (contains(allowed, alignment.letter)) {
                printTemplate(game.console, "&& - &",
                              {indent, std::string_view(&alignment.letter, 1), alignment.name});
            }
        }
        letter = askMenu(game, indent, std::string(allowed));
        if (letter == '*') {
            letter = drawLetter(game, allowed);
        }
    }
    game.selection.chosenAlignment = alignmentByLetter(letter);
}
}  // namespace

void showTitle(Game& game) {
    clearScreen(game.console);
    printText(game.console, kTitleLine, Line::end);
    printText(game.console, kAttributionLine, Line::end);
    printText(game.console, kLicenceLine, Line::end);
    // With three banner lines above it, this empty line puts the question of chooseDeity on row 5.
    printText(game.console, "", Line::end);
}

void chooseDeity(Game& game) {
    Selection& selection = game.selection;
    std::string_view subject = "a deity for you";
    if (selection.chosenAlignment != 0) {
        subject = "a role for your deity";
    } else if (selection.chosenRole != 0) {
        subject = "an alignment for your deity";
    }
    const std::string question = "Shall I pick " + std::string(subject) + "?";
    if (askYesNo(game.console, question, true)) {
        if (selection.chosenRole == 0) {
            // A given alignment does not restrict this draw: with alignment 3 set, a draw of 5
            // makes a Chaotic Knight.
            selection.chosenRole = drawRole(game);
        }
        // Relies on the role being set by now, since its row supplies the letters.
        if (selection.chosenAlignment == 0) {
            selection.chosenAlignment =
                alignmentByLetter(drawLetter(game, roleTable[selection.chosenRole].alignments));
        }
        return;
    }
    if (selection.chosenRole == 0) {
        chooseRole(game);
    }
    if (selection.chosenAlignment == 0) {
        chooseAlignment(game);
    }
}

}  // namespace quorb
