#include "adventure/pleas.h"

#include <span>
#include <string_view>

#include "console/output.h"
#include "data/plea_texts.h"
#include "state/game.h"

namespace quorb {

namespace {
constexpr std::int16_t kPleaWidth = 70;

// The plea table of kind, row 0 included.
std::span<const std::string_view> pleasOf(RequestKind kind) {
    switch (kind) {
        case RequestKind::help:
            return helpPleas.rows;
        case RequestKind::sacrifice:
            return sacrificePleas.rows;
        case RequestKind::blessing:
            break;
    }
    return blessingPleas.rows;
}

std::string withName(std::string_view plea, std::string_view name) {
    const auto mark = plea.find('&');
    if (mark == std::string_view::npos) {
        return std::string(plea);
    }
    std::string text(plea.substr(0, mark));
    text += name;
    text += plea.substr(mark + 1);
    return text;
}
}  // namespace

std::string requestPlea(Game& game, RequestKind kind) {
    const auto pleas = pleasOf(kind);
    const std::int16_t row = randomInt(game, 1, static_cast<std::int16_t>(pleas.size() - 1));
    return withName(pleas[static_cast<std::size_t>(row)], game.deity.name);
}

void makeRequest(Game& game, RequestKind kind, std::int16_t argument) {
    printWrapped(game.console, requestPlea(game, kind), kPleaWidth);
    answerRequest(game, kind, argument);
}

}  // namespace quorb
