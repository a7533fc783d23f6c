#include "adventure/pleas.h"

#include <array>
#include <span>
#include <string_view>

#include "console/output.h"
#include "data/plea_texts.h"
#include "state/game.h"

namespace quorb {

namespace {
constexpr std::int16_t kPleaWidth = 70;

// A plea in two pieces: the words before the god's name and those after it. A plea that
// names no god is all before, and has no place for the name.
struct PleaParts {
    std::string_view before;
    std::string_view after;
    bool named = false;
};

// The pleas of a table split at their first "&", once, when compiling.
template <std::size_t Rows>
constexpr std::array<PleaParts, Rows> partsOf(const Table<std::string_view, Rows>& pleas) {
    std::array<PleaParts, Rows> parts{};
    for (std::size_t row = 0; row < Rows; ++row) {
        const std::string_view plea = pleas[row];
        const auto mark = plea.find('&');
        parts[row] = mark == std::string_view::npos
                         ? PleaParts{plea, {}, false}
                         : PleaParts{plea.substr(0, mark), plea.substr(mark + 1), true};
    }
    return parts;
}

constexpr auto kHelpParts = partsOf(helpPleas);
constexpr auto kSacrificeParts = partsOf(sacrificePleas);
constexpr auto kBlessingParts = partsOf(blessingPleas);

// The plea table of kind, row 0 included.
std::span<const PleaParts> pleasOf(RequestKind kind) {
    switch (kind) {
        case RequestKind::help:
            return kHelpParts;
        case RequestKind::sacrifice:
            return kSacrificeParts;
        case RequestKind::blessing:
            break;
    }
    return kBlessingParts;
}

}  // namespace

std::string Plea::text() const {
    std::string joined(before);
    joined += name;
    joined += after;
    return joined;
}

Plea requestPlea(Game& game, RequestKind kind) {
    const auto pleas = pleasOf(kind);
    const std::int16_t row = randomInt(game, 1, static_cast<std::int16_t>(pleas.size() - 1));
    const PleaParts& parts = pleas[static_cast<std::size_t>(row)];
    return {parts.before, parts.named ? std::string_view(game.deity.name) : std::string_view{},
            parts.after};
}

void makeRequest(Game& game, RequestKind kind, std::int16_t argument) {
    // In pieces, so that a console that shows nothing is spared joining them.
    const Plea plea = requestPlea(game, kind);
    printWrapped(game.console, {plea.before, plea.name, plea.after}, kPleaWidth);
    answerRequest(game, kind, argument);
}

}  // namespace quorb
