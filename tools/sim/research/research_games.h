#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/program.h"

namespace quorb {

/// SplitMix64's draws: the runs must be the same on every machine, so no standard
/// distribution.
class Draws {
  public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    /// A draw from 0 to bound - 1.
    std::uint64_t below(std::uint64_t bound) {
        state_ += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<std::uint64_t>((static_cast<Wide>(z) * bound) >> 64);
    }

  private:
    __extension__ using Wide = unsigned __int128;
    std::uint64_t state_;
};

/// How often intervals hold the true figure, and how often they miss it on either side.
struct Coverage {
    std::uint64_t given = 0;
    std::uint64_t held = 0;
    std::uint64_t below = 0;  ///< wholly below the truth
    std::uint64_t above = 0;  ///< wholly above it

    void count(double low, double high, double truth) {
        ++given;
        held += low <= truth && truth <= high ? 1 : 0;
        below += high < truth ? 1 : 0;
        above += low > truth ? 1 : 0;
    }
    void merge(const Coverage& other) {
        given += other.given;
        held += other.held;
        below += other.below;
        above += other.above;
    }
    /// part's share of the intervals given; only once one is.
    double share(std::uint64_t part) const {
        return static_cast<double>(part) / static_cast<double>(given);
    }
};

/// A table's cell: the share that held, then in brackets the share wholly below and, with
/// above, the share wholly above; none where no interval was given.
std::string coverageCell(const Coverage& coverage, bool above, std::string_view none);

/// A line's fields, split at every comma: quorb-sim's --csv rows quote nothing.
std::vector<std::string_view> csvFields(std::string_view line);

/// A quorb-sim --csv file of games read a row at a time; each failure said in one line,
/// through the program, before false or nothing is returned.
class GamesCsv {
  public:
    GamesCsv(const Program& program, std::string path)
        : program_(program), path_(std::move(path)) {}

    /// Opens the file and reads its header; false after "cannot read PATH".
    bool open();
    /// Where the column named name lies in a row; nothing after "PATH has no NAME column".
    std::optional<std::size_t> column(std::string_view name) const;
    /// Reads the next row; false at the end of the file.
    bool next();
    /// The row's fields, until the next row is read.
    const std::vector<std::string_view>& fields() const { return fields_; }
    /// The row's field at, "" past its end.
    std::string_view field(std::size_t at) const {
        return at < fields_.size() ? fields_[at] : std::string_view();
    }
    std::size_t headerWidth() const { return header_.size(); }
    /// The row's line in the file, the header's being 1.
    std::uint64_t line() const { return line_; }
    const std::string& path() const { return path_; }
    /// Says "PATH" and then words through the program; returns false.
    bool fail(std::string_view words) const;

  private:
    const Program& program_;
    std::string path_;
    std::ifstream in_;
    std::string headerText_;
    std::string text_;
    std::vector<std::string_view> header_;  // into headerText_
    std::vector<std::string_view> fields_;  // into text_
    std::uint64_t line_ = 1;
};

}  // namespace quorb
