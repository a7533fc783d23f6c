#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "state/patience.h"

namespace quorb {

struct Game;

/// The text of one offered answer; its key is the letter it shows between square brackets.
using AnswerOption = std::string;
/// The three answers of a request: 1 grants, 2 ignores, 3 smites.
using AnswerOptions = std::array<AnswerOption, 3>;
/// Option numbers 1..3 in the order they are offered.
using OfferOrder = std::array<std::int16_t, 3>;

/// The order that shows the god's mood: content offers granting first, impatient ignoring,
/// angry smiting.
OfferOrder offerOrder(Mood mood);

/// Asks "Do you want to " with the options in order and then tail, wrapped at 70 columns,
/// redraws the status rows and returns the key pressed. validKeys holds the options' keys
/// in option-number order; the key source is told them in offer order. "q" ends the program.
Key askAnswer(Game& game, const AnswerOptions& options, const OfferOrder& order,
              std::string_view tail, std::string_view validKeys);

}  // namespace quorb
