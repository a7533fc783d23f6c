#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/letters.h"

namespace quorb {

struct RaceInfo {
    char letter = '\0';
    std::string_view name;
    std::string_view alignments;  ///< letters of the alignments its members may have
};

// clang-format off
/// The races a Devotee may be.
inline constexpr Table<RaceInfo, 6> raceTable = {{{
    // letter  name     alignments
    {'\0',     "",      ""},
    {'h',      "human", "lnc"},
    {'d',      "dwarf", "l"},
    {'e',      "elf",   "c"},
    {'g',      "gnome", "n"},
    {'o',      "orc",   "c"},
}}};
// clang-format on

inline constexpr LetterIndex raceIndex = indexByLetter(raceTable);

/// The race row of letter, 0 when it names none.
constexpr std::int16_t raceByLetter(char letter) {
    return raceIndex[static_cast<unsigned char>(letter)];
}

/// The genders, as the rows of genderWords name them.
inline constexpr std::int16_t kFemale = 1;
inline constexpr std::int16_t kMale = 2;

/// The word kinds of genderWords.
enum GenderWord { kGenderWord = 1, kSubject = 2, kObject = 3, kPossessive = 4 };

// clang-format off
/// Words by gender (1 female, 2 male) and word kind; row 0 and column 0 stay empty.
inline constexpr Table<std::array<std::string_view, 5>, 3> genderWords = {{{
    // -   gender    subject  object  possessive
    {{"",  "",       "",      "",     ""}},
    {{"",  "female", "she",   "her",  "her"}},
    {{"",  "male",   "he",    "him",  "his"}},
}}};
// clang-format on

}  // namespace quorb
