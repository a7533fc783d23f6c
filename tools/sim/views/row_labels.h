#pragma once

#include <string>

namespace quorb {

// The words of a game's records, as the --by rows, the JSON and the CSV name them; each is ""
// for a number outside its table's rows (0 when never set up).

/// The god's profession of a row 1..13: "Knight".
std::string professionLabel(int role);

/// The god's alignment of a row 1..3: "Lawful".
std::string alignmentLabel(int alignment);

/// The row label of a profession and alignment pair, 0 for either one left out of the table:
/// "Knight", "Lawful", "Knight Lawful".
std::string cellLabel(int role, int alignment);

/// The chosen one's profession as played, in the form of that gender: "Priest", "Cavewoman";
/// "" unless both are rows of their tables.
std::string devoteeProfession(int role, int gender);

/// The chosen one's gender of a row 1..2: "female", "male".
std::string genderLabel(int gender);

/// The chosen one's race of a row 1..5: "human".
std::string raceLabel(int race);

}  // namespace quorb
