#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "sim/tally/tally_file.h"

namespace quorb::testing {

/// The run a tally file holds; a failure of the test, and an empty run, when it cannot be read.
inline SavedRun loaded(const std::string& text) {
    auto result = loadTallies(text);
    if (const auto* wrong = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *wrong;
        return {};
    }
    return std::get<SavedRun>(std::move(result));
}

/// Why a tally file cannot be read, or "(read)" when it can.
inline std::string loadFault(const std::string& text) {
    auto result = loadTallies(text);
    const auto* wrong = std::get_if<std::string>(&result);
    return wrong != nullptr ? *wrong : std::string("(read)");
}

}  // namespace quorb::testing
