#include "intervention/requests.h"

namespace quorb {

void answerRequest(Game& /*game*/, std::string_view /*kind*/, std::int16_t /*argument*/) {}

}  // namespace quorb
