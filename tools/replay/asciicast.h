#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/display.h"
#include "console/screen.h"

namespace quorb {

/// The bytes that turn a terminal of the screen's size showing `shown` (nothing: a terminal
/// in any state) into one showing `screen`, its cursor included: plain ANSI cursor moves,
/// erases and text, only the rows that changed. Bytes that are not printable ASCII are sent
/// as '?'.
std::string screenBytes(const Screen* shown, const Screen& screen);

/// One thing written to the terminal, so many milliseconds after the start.
struct CastEvent {
    std::uint32_t milliseconds = 0;
    std::string bytes;
    bool operator==(const CastEvent& other) const = default;
};

/// What the first line of an asciicast says.
struct CastHeader {
    int width = Screen::kWidth;
    int height = Screen::kDefaultHeight;
    std::int64_t timestamp = 0;  ///< seconds since 1970, UTC
    std::string title;
};

/// An asciicast (version 2) file: the header line, then one [time, "o", bytes] line per
/// event, times in seconds with three decimals.
std::string asciicastText(const CastHeader& header, const std::vector<CastEvent>& events);

/// A display that films the game: the text before the first clear-screen goes out as it is
/// printed with "\r\n" line ends, then each presented screen is one event, all at the time
/// set last.
class CastDisplay : public Display {
  public:
    /// Milliseconds since the start for what is shown from now on.
    void setTime(std::uint32_t milliseconds) { milliseconds_ = milliseconds; }
    /// The time of the last event; 0 before the first.
    std::uint32_t lastTime() const { return events_.empty() ? 0 : events_.back().milliseconds; }

    void writePlain(std::string_view text) override;
    void beginScreen() override;
    void present(const Screen& screen) override;

    /// Lines below the last screen presented (or after the plain text), as a program writes
    /// them once it has left its screen: on the row after its last one that is not blank
    /// (scrolling on the bottom row), each made printable and ended with "\r\n", in one event
    /// at the time set. No lines, no event.
    void writeLines(const std::vector<std::string>& lines);

    const std::vector<CastEvent>& events() const { return events_; }

  private:
    std::uint32_t milliseconds_ = 0;
    std::vector<CastEvent> events_;
    bool plainLast_ = false;  // the last event holds plain text, which more may join
    bool begun_ = false;
    std::optional<Screen> shown_;
};

}  // namespace quorb
