#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorb {

struct Game;

/// The words of the command line, at most ten.
using CommandWords = std::vector<std::string>;

/// The process arguments after the program's name, joined with one blank between each two.
std::string joinArguments(const std::vector<std::string>& arguments);

/// Splits text into words at blanks and tabs, keeping the first ten.
CommandWords splitCommandLine(std::string_view commandText);

/// Reads "-a", "-p" and "-D" into the selection; a bad value prints one message line and is
/// skipped; any other word shows the usage text, which ends the program.
void parseOptions(Game& game, const CommandWords& words);

/// Prints the usage text and ends the program (throws QuitProgram).
[[noreturn]] void showUsage(Game& game);

}  // namespace quorb
