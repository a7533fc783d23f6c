/*
 * Lays out the one-line state of a replay and adds it to the screens that pass through to another
 * display. stateRowText builds the row from a pace state, an end line and a width. StateDisplay
 * keeps the last screen, pace state and end line, and show() combines them anew whenever a screen,
 * a control key, the end line or the passing of time calls for it. Until a first screen has come,
 * show() draws nothing. due() tells its caller how many milliseconds are left before the row has
 * to go, or -1.
 */
#include "replay/state_row.h"

#include <algorithm>
#include <utility>

#include "text/printable.h"

namespace quorb {

namespace {

constexpr std::string_view kGap = "  ";
constexpr std::string_view kPaused = "paused";
constexpr std::string_view kCut = "...";
// A name cut shorter than this says nothing: "..." and one character.
constexpr std::size_t kShortestName = kCut.size() + 1;

constexpr std::size_t widestSpeed() {
    std::size_t widest = 0;
    for (const SpeedRung& rung : kSpeedLadder) {
        widest = std::max(widest, rung.text.size());
    }
    return widest;
}

// The name in at most room columns, its end kept.
std::string fitted(std::string_view name, std::size_t room) {
    // Made printable before it is measured, so that the length is that of the text shown.
    std::string shown = printable(name);
    if (shown.size() <= room) {
        return shown;
    }
    if (room <= kCut.size()) {
        return std::string(kCut.substr(0, room));
    }
    // "abcdefghijk.quo" in 14 columns keeps its last 11 characters: "...efghijk.quo". The check
    // above keeps the subtraction from wrapping.
    return std::string(kCut) + shown.substr(shown.size() - (room - kCut.size()));
}

std::string fields(const PaceState& state) {
    std::string text = std::string(kGap) + "key " + std::to_string(state.position) + "/" +
                       std::to_string(state.keys) + std::string(kGap) +
                       std::string(state.speed.text());
    if (state.paused) {
        text += std::string(kGap) + std::string(kPaused);
    }
    return text;
}

// The columns the fields take at their widest: every key handed over, the widest speed,
// paused.
std::size_t widestFields(const PaceState& state) {
    // The position is given the width of the total, so it must not exceed it. With 47 keys and a
    // widest speed of 5 characters: 2 + 5 + 4 + 2 + 5 + 2 + 6 = 26.
    const std::size_t count = std::to_string(state.keys).size();
    return kGap.size() + std::string_view("key /").size() + 2 * count + kGap.size() +
           widestSpeed() + kGap.size() + kPaused.size();
}

std::string endRow(std::string_view name, std::string_view ended, std::size_t columns) {
    const std::size_t rest = kGap.size() + ended.size();
    // An end line of 31 characters needs 37 columns to keep a name beside it; in 36 it stands
    // alone.
    if (columns < rest + kShortestName) {
        return std::string(ended);
    }
    return fitted(name, columns - rest) + std::string(kGap) + std::string(ended);
}

}  // namespace

std::string stateRowText(std::string_view name, const PaceState& state, std::string_view ended,
                         int width) {
    const auto columns = static_cast<std::size_t>(std::max(width, 0));
    std::string row;
    if (!ended.empty()) {
        row = endRow(name, ended, columns);
    } else {
        const std::size_t widest = widestFields(state);
        const std::size_t withKeys = widest + kGap.size() + kStateKeys.size();
        if (columns >= withKeys + kShortestName) {
            row = fitted(name, columns - withKeys) + fields(state);
            // This pads rather than cuts: the name's room already leaves a gap before the keys.
            row.resize(columns - kStateKeys.size(), ' ');
            row += kStateKeys;
        } else {
            // The sizes are unsigned, so a row narrower than its fields must not reach the
            // subtraction.
            row = fitted(name, columns > widest ? columns - widest : 0) + fields(state);
        }
    }
    if (row.size() > columns) {
        row.resize(columns);
    }
    return row;
}

StateDisplay::StateDisplay(Display& inner, StatePlace place, BottomRow bottomRow, std::string name,
                           Clock clock)
    : inner_(inner),
      place_(place),
      bottomRow_(std::move(bottomRow)),
      name_(std::move(name)),
      clock_(std::move(clock)) {
    // The clock is called during construction, so whatever it reads must exist by then.
    if (place_ == StatePlace::over) {
        until_ = clock_() + kShownFor;
    }
}

void StateDisplay::present(const Screen& screen) {
    last_ = screen;
    show();
}

void StateDisplay::paced(const PaceState& state, bool byPlayer) {
    state_ = state;
    if (!byPlayer || place_ == StatePlace::none) {
        return;  // a key handed over is shown with the screen the game draws next
    }
    if (place_ == StatePlace::over) {
        until_ = clock_() + kShownFor;
    }
    show();
}

int StateDisplay::due() {
    if (!until_) {
        return -1;
    }
    const std::int64_t now = clock_();
    if (now < *until_) {
        return static_cast<int>(*until_ - now);
    }
    // Asked before the time is cleared: a paused replay is still over() afterwards, and nothing
    // needs drawing again.
    const bool wasOver = over();
    until_.reset();
    if (wasOver && !over()) {
        show();
    }
    return -1;
}

// The end line must not be empty, since an empty one stands for a replay still running.
void StateDisplay::end(std::string_view ended) {
    ended_ = ended;
    until_.reset();
    if (place_ != StatePlace::none) {
        show();
    }
}

bool StateDisplay::over() const {
    return place_ == StatePlace::over && ended_.empty() && (state_.paused || until_);
}

void StateDisplay::show() {
    if (!last_) {
        return;
    }
    // A screen may come after the time has run out but before due() is asked; clearing the time
    // here draws it without the row.
    if (until_ && clock_() >= *until_) {
        until_.reset();
    }
    const Screen& game = *last_;
    if (place_ == StatePlace::below) {
        Screen taller(game.height() + 1);
        for (int r = 1; r <= game.height(); ++r) {
            taller.setRow(r, game.row(r));
        }
        taller.setRow(taller.height(), stateRowText(name_, state_, ended_));
        taller.moveTo(game.cursorRow(), game.cursorColumn());
        taller.markStatusRows(game.statusRows());
        inner_.present(taller);
    } else if (over()) {
        Screen covered = game;
        covered.setRow(bottomRow_(game), stateRowText(name_, state_, ended_));
        inner_.present(covered);
    } else {
        inner_.present(game);
    }
}

}  // namespace quorb
