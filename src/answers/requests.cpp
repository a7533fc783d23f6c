#include "answers/requests.h"

#include "answers/blessings.h"
#include "answers/prayers.h"
#include "answers/sacrifices.h"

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
