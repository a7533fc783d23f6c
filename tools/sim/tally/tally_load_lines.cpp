/*
 * Splits a saved tally's text into lines and words for the readers, keeping the place and the line
 * number that fault messages use. The words point into that text, which must outlive them.
 */
#include <algorithm>

#include "sim/tally/tally_load.h"

namespace quorb::tally_load {

std::vector<std::string_view> Reader::words() {
    std::vector<std::string_view> words;
    if (at_ >= text_.size()) {
        return words;
    }
    const std::size_t end = text_.find('\n', at_);
    std::string_view line = text_.substr(at_, end - at_);
    at_ = end + 1;
    ++line_;
    while (!line.empty()) {
        // Two blanks in a row give an empty word, so callers that count words refuse the line.
        const std::size_t blank = line.find(' ');
        words.push_back(line.substr(0, blank));
        line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    }
    return words;
}

bool Reader::nextStartsWith(std::string_view word) const {
    // substr throws for a start past the end, hence the bound.
    const std::string_view rest = text_.substr(std::min(at_, text_.size()));
    return rest.starts_with(word) && rest.size() > word.size() &&
           (rest[word.size()] == ' ' || rest[word.size()] == '\n');
}

std::string Reader::fault(std::string_view what, int line) const {
    return "is damaged: line " + std::to_string(line == 0 ? line_ : line) + ": " +
           std::string(what);
}

}  // namespace quorb::tally_load
