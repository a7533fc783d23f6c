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

// A drawn plea in three pieces: the words before the god's name, the name, and the words
// after it. A plea that names no god is all before.
struct Plea {
    std::string_view before;
    std::string_view name;
    std::string_view after;
};

Plea drawPlea(Game& game, RequestKind kind) {
    const auto pleas = pleasOf(kind);
    const std::int16_t row = randomInt(game, 1, static_cast<std::int16_t>(pleas.size() - 1));
    const std::string_view plea = pleas[static_cast<std::size_t>(row)];
    const auto mark = plea.find('&');
    if (mark == std::string_view::npos) {
        return {plea, {}, {}};
    }
    return {plea.substr(0, mark), game.deity.name, plea.substr(mark + 1)};
}
}  // namespace

std::string requestPlea(Game& game, RequestKind kind) {
    const Plea plea = drawPlea(game, kind);
    std::string text(plea.before);
    text += plea.name;
    text += plea.after;
    return text;
}

void makeRequest(Game& game, RequestKind kind, std::int16_t argument) {
    // In pieces, so that a console that shows nothing is spared joining them.
    const Plea plea = drawPlea(game, kind);
    printWrapped(game.console, {plea.before, plea.name, plea.after}, kPleaWidth);
    answerRequest(game, kind, argument);
}

}  // namespace quorb
