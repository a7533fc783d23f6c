#include "adventure/pleas.h"

#include <span>

#include "answers/requests.h"
#include "console/console.h"
#include "console/output.h"
#include "console/wrap.h"
#include "data/plea_texts.h"
#include "state/game.h"

namespace quorb {

namespace {
constexpr std::int16_t kPleaWidth = 70;

// The rows 1.. of the plea table for kind; empty for a kind that has none.
std::span<const std::string_view> pleasOf(std::string_view kind) {
    if (kind == "help") {
        return helpPleas;
    }
    if (kind == "sacrifice") {
        return sacrificePleas;
    }
    if (kind == "blessing") {
        return blessingPleas;
    }
    return {};
}

// Draws the row of a plea; 0 without a draw when kind has no pleas.
std::int16_t drawPleaRow(Game& game, std::span<const std::string_view> pleas) {
    if (pleas.size() < 2) {
        return 0;
    }
    return randomInt(game, 1, static_cast<std::int16_t>(pleas.size() - 1));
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

std::string requestPlea(Game& game, std::string_view kind) {
    const auto pleas = pleasOf(kind);
    const std::int16_t row = drawPleaRow(game, pleas);
    if (row == 0) {
        return {};
    }
    return withName(pleas[static_cast<std::size_t>(row)], game.deity.name);
}

void makeRequest(Game& game, std::string_view kind, std::int16_t argument) {
    if (game.console.discarding()) {
        drawPleaRow(game, pleasOf(kind));
    } else {
        printText(game.console, wrapText(requestPlea(game, kind), kPleaWidth), Line::end);
    }
    answerRequest(game, kind, argument);
}

}  // namespace quorb
