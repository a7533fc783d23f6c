/*
 * Sends a request to the prayer, sacrifice or blessing rules by its kind; a blessing ignores the
 * argument, and an unknown kind does nothing.
 */
#include "intervention/requests.h"

#include "intervention/blessings.h"
#include "intervention/prayers.h"
#include "intervention/sacrifices.h"

namespace quorb {

void answerRequest(Game& game, std::string_view kind, std::int16_t argument) {
    if (kind == "help") {
        answerPrayer(game, argument);
    } else if (kind == "sacrifice") {
        answerSacrifice(game, argument);
    } else if (kind == "blessing") {
        answerBlessing(game);
    }
}

}  // namespace quorb
