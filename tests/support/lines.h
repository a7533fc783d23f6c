#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace quorb::testing {

/// The lines of text without their line feeds; a last line without one counts too.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace quorb::testing
