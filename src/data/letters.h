#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/table.h"

namespace quorb {

/// A table from character code to row number, 0 for a letter that names no row.
using LetterIndex = std::array<std::int16_t, 256>;

/// Builds the letter index of a table whose rows 1.. have a `letter` field.
template <typename Rows>
constexpr LetterIndex indexByLetter(const Rows& table) {
    LetterIndex index{};
    for (std::int16_t row = 1; row <= table.lastRow(); ++row) {
        index[static_cast<unsigned char>(table[row].letter)] = row;
    }
    return index;
}

/// The letters of rows 1.. joined in row order.
template <std::size_t N, typename Rows>
constexpr std::array<char, N> lettersOf(const Rows& table) {
    std::array<char, N> letters{};
    for (std::size_t row = 1; row < table.size(); ++row) {
        letters[row - 1] = table[row].letter;
    }
    return letters;
}

/// Whether letter occurs in text (case-sensitive; the NUL of an empty row never does).
constexpr bool contains(std::string_view text, char letter) {
    return text.find(letter) != std::string_view::npos;
}

}  // namespace quorb
