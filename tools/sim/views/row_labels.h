#pragma once

#include <string>

namespace quorb {

/// The row label of a profession and alignment pair, 0 for either one left out of the table:
/// "Knight", "Lawful", "Knight Lawful".
std::string cellLabel(int role, int alignment);

/// The chosen one's profession as played, in the form of that gender: "Priest", "Cavewoman".
std::string devoteeProfession(int role, int gender);

}  // namespace quorb
