/*
 * Builds the question that offers a god's three answers and reads the reply. The mood gives an
 * order of option numbers, and that one order arranges both the printed texts and the keys told to
 * the key source, so the two stay in step.
 */
#include "answers/answer_question.h"

#include "console/console.h"
#include "console/output.h"
#include "console/prompts.h"
#include "console/status.h"
#include "state/game.h"

namespace quorb {

namespace {
constexpr std::int16_t kWrapWidth = 70;

// Option numbers start at 1 and array slots at 0. Number 0 turns into a huge index, which at()
// rejects with an exception.
std::size_t slot(std::int16_t option) { return static_cast<std::size_t>(option - 1); }
}  // namespace

OfferOrder offerOrder(Mood mood) {
    switch (mood) {
        case Mood::content:
            return {1, 2, 3};
        case Mood::impatient:
            return {2, 1, 3};
        case Mood::angry:
            break;
    }
    return {3, 2, 1};
}

Key askAnswer(Game& game, const AnswerOptions& options, const OfferOrder& order,
              std::string_view tail, std::string_view validKeys) {
    Console& console = game.console;
    // tail follows the last option directly, so a caller that wants a blank there passes it, as in
    // " her?".
    printWrapped(console,
                 {"Do you want to ", options.at(slot(order[0])), ", ", options.at(slot(order[1])),
                  ", or ", options.at(slot(order[2])), tail},
                 kWrapWidth);
    // Comes before the key is read, so the player decides with current figures in view.
    drawStatus(game);
    // A playing policy reads the hint to see which answer came first, as a player would.
    std::string offeredKeys;
    // With order 2, 1, 3 and validKeys "his" this gives "ihs".
    for (const std::int16_t option : order) {
        offeredKeys += validKeys.at(slot(option));
    }
    return askChoice(console, offeredKeys, "", true);
}

}  // namespace quorb
