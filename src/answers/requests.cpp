/*
 * Hands a request to the handler for its kind, passing the argument on as trouble level or worth
 * and dropping it for a blessing, which has no use for it.
 */
#include "answers/requests.h"

#include "answers/blessings.h"
#include "answers/prayers.h"
#include "answers/sacrifices.h"

namespace quorb {

void answerRequest(Game& game, RequestKind kind, std::int16_t argument) {
    switch (kind) {
        case RequestKind::help:
            answerPrayer(game, argument);
            return;
        case RequestKind::sacrifice:
            answerSacrifice(game, argument);
            return;
        case RequestKind::blessing:
            answerBlessing(game);
            return;
    }
}

}  // namespace quorb
