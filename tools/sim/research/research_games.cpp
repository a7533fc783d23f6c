/*
 * Reads comma-separated games row by row and formats coverage shares for the tables. open must
 * succeed before column or next is used, since it fills the header and leaves the stream at the
 * first row. Fields are views into the text last read, not copies.
 */
#include "sim/research/research_games.h"

#include <algorithm>
#include <cstdio>

namespace quorb {

std::string coverageCell(const Coverage& coverage, bool above, std::string_view none) {
    // Kept ahead of the shares, which divide by given.
    if (coverage.given == 0) {
        return std::string(none);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.3f (%.3f", coverage.share(coverage.held),
                  coverage.share(coverage.below));
    std::string cell = text;
    if (above) {
        std::snprintf(text, sizeof text, " %.3f", coverage.share(coverage.above));
        cell += text;
    }
    return cell + ")";
}

std::vector<std::string_view> csvFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        // At the last field comma is npos and substr stops at the line's end. The line a,,b gives
        // three fields, an empty line one empty field.
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

bool GamesCsv::open() {
    in_.open(path_);
    if (!in_ || !std::getline(in_, headerText_)) {
        program_.fail("cannot read " + path_);
        return false;
    }
    header_ = csvFields(headerText_);
    return true;
}

std::optional<std::size_t> GamesCsv::column(std::string_view name) const {
    const auto found = std::find(header_.begin(), header_.end(), name);
    if (found == header_.end()) {
        fail(" has no " + std::string(name) + " column");
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - header_.begin());
}

bool GamesCsv::next() {
    if (!std::getline(in_, text_)) {
        return false;
    }
    ++line_;
    // getline has just overwritten the text behind the old views, so they are replaced.
    fields_ = csvFields(text_);
    return true;
}

bool GamesCsv::fail(std::string_view words) const {
    program_.fail(path_ + std::string(words));
    return false;
}

}  // namespace quorb
