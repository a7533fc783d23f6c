#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace quorb {

/// A table of the game's data. Row numbers are the rules' own: row 0 exists and stays
/// empty. Any whole number picks a row, so the 16-bit numbers the records hold need no cast.
template <typename Row, std::size_t Rows>
struct Table {
    std::array<Row, Rows> rows;

    template <std::integral Index>
    constexpr const Row& operator[](Index row) const {
        return rows[static_cast<std::size_t>(row)];
    }
    /// The number of rows, the empty row 0 included.
    static constexpr std::size_t size() { return Rows; }
    /// The number of the last row, for loops over rows 1 to it.
    static constexpr std::int16_t lastRow() { return static_cast<std::int16_t>(Rows - 1); }
    constexpr auto begin() const { return rows.begin(); }
    constexpr auto end() const { return rows.end(); }
};

}  // namespace quorb
