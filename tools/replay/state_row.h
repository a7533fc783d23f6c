#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/screen.h"
#include "replay/pacing.h"

namespace quorb {

/// The keys of a replay, as its state row names them.
inline constexpr std::string_view kStateKeys = "space pause  + - speed  . step  q quit";

/// The state row of a replay, at most width columns: the name (made printable, and cut from
/// the left with "..." where it does not fit), the keys handed over of the keys in all, the
/// speed and "paused" on the left, kStateKeys at the right end. The name gets the room the
/// widest of these would leave, so that it keeps its length while the rest changes; when
/// that is too little for a name, the keys are left out. Once the replay has ended, the
/// name and the end line instead.
std::string stateRowText(std::string_view name, const PaceState& state, std::string_view ended = {},
                         int width = Screen::kWidth);

/// Where a replay's state row goes.
enum class StatePlace {
    none,   ///< nowhere: every screen is passed on as the game drew it
    below,  ///< on a row of its own below the game's screen, at all times
    over,   ///< over the bottom row the terminal shows, while paused and for kShownFor
            ///< after the start and after each control key
};

/// A Display that passes the game's screens on to another with the replay's state row
/// added, and a PaceWatcher that keeps that row up to date. Over the game's screen, the row
/// goes again once its time is over, leaving the game's screen exactly as drawn.
class StateDisplay : public Display, public PaceWatcher {
  public:
    /// Milliseconds on a steady clock.
    using Clock = std::function<std::int64_t()>;
    /// The row of a screen that the terminal shows at its bottom.
    using BottomRow = std::function<int(const Screen&)>;

    /// How long the row stays over the game's screen after a control key.
    static constexpr int kShownFor = 2000;

    /// name: the recording's file, or its rank, as the row shows it.
    StateDisplay(Display& inner, StatePlace place, BottomRow bottomRow, std::string name,
                 Clock clock);

    void writePlain(std::string_view text) override { inner_.writePlain(text); }
    void beginScreen() override { inner_.beginScreen(); }
    void present(const Screen& screen) override;

    void paced(const PaceState& state, bool byPlayer) override;
    int due() override;

    /// The replay is over: below the game, the row says `ended` from now on; over it, the
    /// row goes and the game's last screen is shown as drawn.
    void end(std::string_view ended);
    StatePlace place() const { return place_; }

  private:
    /// The row is over the game's screen now.
    bool over() const;
    /// Presents the last screen with the row as it stands now.
    void show();

    Display& inner_;
    StatePlace place_;
    BottomRow bottomRow_;
    std::string name_;
    Clock clock_;
    PaceState state_;
    std::string ended_;
    std::optional<std::int64_t> until_;  // when the row goes from over the screen
    std::optional<Screen> last_;         // the game's screen, as last drawn
};

}  // namespace quorb
