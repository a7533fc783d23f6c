#pragma once

#include <cstdint>
#include <string_view>

#include "data/letters.h"

namespace quorb {

struct AlignmentInfo {
    std::int16_t index = 0;
    char letter = '\0';
    std::string_view name;
};

// clang-format off
/// The alignments; row numbers are the game's alignment values.
inline constexpr Table<AlignmentInfo, 4> alignmentTable = {{{
    // index  letter  name
    {0,       '\0',   ""},
    {1,       'l',    "Lawful"},
    {2,       'n',    "Neutral"},
    {3,       'c',    "Chaotic"},
}}};
// clang-format on

/// The rows the rules name.
inline constexpr std::int16_t kLawful = 1;
inline constexpr std::int16_t kNeutral = 2;
inline constexpr std::int16_t kChaotic = 3;

inline constexpr LetterIndex alignmentIndex = indexByLetter(alignmentTable);
inline constexpr auto alignmentLetterArray = lettersOf<3>(alignmentTable);
/// "lnc": the letters of rows 1 to 3; the default of an empty list of allowed alignments.
inline constexpr std::string_view alignmentLetters{alignmentLetterArray.data(),
                                                   alignmentLetterArray.size()};

/// The alignment row of letter, 0 when it names none ("L" names none).
constexpr std::int16_t alignmentByLetter(char letter) {
    return alignmentIndex[static_cast<unsigned char>(letter)];
}

}  // namespace quorb
