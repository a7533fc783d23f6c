#pragma once

// What the writing and the reading of tally files share: their first line, the checksum
// of their last, how numbers are spelt, and how the --by cells are written.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/alignments.h"
#include "data/races.h"
#include "sim/stats/moments.h"
#include "sim/tally/run_tallies.h"
#include "text/whole_number.h"

namespace quorb::tally_format {

/// The first line of every tally file, naming the format.
inline constexpr std::string_view kMagic = "quorb-sim tallies 3";

/// The first line of the files of the format before, which kept no sums of cubes of the
/// paired differences; they are still read, their pairs unknown.
inline constexpr std::string_view kMagicWithoutCubes = "quorb-sim tallies 2";

/// The first line of the files of the format before that, which kept no best games; they are
/// still read, their best games unknown.
inline constexpr std::string_view kMagicWithoutBest = "quorb-sim tallies 1";

/// The letter of a gender row in a file's devotee cells: the first of its word, "f" or "m".
constexpr char genderLetter(int gender) { return genderWords[gender][kGenderWord].front(); }

/// The gender row of a letter in a file's devotee cells, 0 when it names none.
constexpr int genderByLetter(char letter) {
    for (int gender = 1; gender <= kGenders; ++gender) {
        if (genderLetter(gender) == letter) {
            return gender;
        }
    }
    return 0;
}

static_assert(genderLetter(kFemale) == 'f' && genderLetter(kMale) == 'm' &&
                  genderByLetter('f') == kFemale && genderByLetter('m') == kMale,
              "the files saved already write the genders as f and m");

/// How a file writes one kind of --by cell: a line of the number that hold games ("cells 5"),
/// then each such cell's line (its word, the profession's letter and the other row's, as
/// "cell a l") and figures, by profession and then the other row.
struct CellLines {
    CellKind kind;
    std::string_view countWord;
    std::string_view cellWord;
    std::string_view name;    ///< what messages call one
    std::string_view column;  ///< what messages call the other row
    char (*letterOf)(int column);
    int (*columnOf)(char letter);  ///< 0 when the letter names no row
};

/// Every kind of --by cell in the order of the file, each only in runs that keep it.
inline constexpr std::array kCellLines{
    CellLines{kGodCells, "cells", "cell", "cell", "an alignment",
              [](int alignment) { return alignmentTable[alignment].letter; },
              [](char letter) { return int{alignmentByLetter(letter)}; }},
    CellLines{kDevoteeCells, "devotees", "devotee", "devotee cell", "a gender", genderLetter,
              genderByLetter},
};

/// The checksum of a file's text before its last line: enough to tell a damaged file.
std::uint64_t checksum(std::string_view text);

/// The last line of a file whose text before it is body: "end", then body's checksum in 16
/// hexadecimal digits, then a line feed.
std::string endLine(std::string_view body);

/// A 128-bit sum in decimal, with a minus sign when negative.
std::string wideText(WideInt value);

/// A 128-bit sum read back: at most 38 digits, so it stays below 2^127; none otherwise.
std::optional<WideInt> wideNumber(std::string_view text);

/// The number of a line of two words, KEYWORD NUMBER; none for any other line.
template <typename Number>
std::optional<Number> keyedNumber(const std::vector<std::string_view>& line,
                                  std::string_view keyword) {
    if (line.size() != 2 || line[0] != keyword) {
        return std::nullopt;
    }
    return wholeNumber<Number>(line[1]);
}

}  // namespace quorb::tally_format
