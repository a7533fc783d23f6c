#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "headless.h"

namespace quorb {

/// What quorb-sim was asked to do.
struct SimOptions {
    GameSettings settings;
    std::uint64_t games = 10000;
    std::uint32_t seed = 1;
    unsigned threads = 0;  ///< 0: one per core
    bool bench = false;
    bool help = false;
};

/// A one-line reason why the arguments were refused.
struct OptionError {
    std::string message;
};

/// Reads the arguments after the program's name.
std::variant<SimOptions, OptionError> parseSimOptions(const std::vector<std::string_view>& args);

/// The usage text, ending in a line feed.
std::string simUsage();

}  // namespace quorb
