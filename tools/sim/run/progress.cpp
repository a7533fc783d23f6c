/*
 * Draws a one-line progress bar on standard error by polling an atomic counter until another
 * thread sets finished. showProgress turns the count into a fraction and a time left, and
 * progressLine fits them to the terminal's current width. It blocks its caller for the whole run,
 * so the work must go on in other threads.
 */
#include "sim/run/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace quorb {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kFirstShown = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr int kBarWidth = 40;
constexpr int kShortestBar = 10;
constexpr int kAssumedColumns = 80;

int terminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kAssumedColumns;
}
}  // namespace

std::string progressLine(double fraction, double secondsLeft, int columns) {
    const int room = columns - 1;
    const std::string percent = std::to_string(static_cast<int>(fraction * 100)) + "%";
    std::string figures = percent + "  " + std::to_string(std::llround(secondsLeft)) + " s left";
    if (static_cast<int>(figures.size()) > room) {
        figures = percent;
    }
    if (static_cast<int>(figures.size()) > room) {
        return "";
    }
    // The 3 is for the brackets and the blank. With 14 characters of figures, 80 columns give
    // min(40, 79 - 14 - 3) = 40, and 28 columns give 10, the shortest bar.
    const int bar = std::min(kBarWidth, room - static_cast<int>(figures.size()) - 3);
    if (bar < kShortestBar) {
        return figures;
    }
    // The fraction must not pass 1, or bar - filled turns negative and its cast to size_t huge.
    const int filled = static_cast<int>(fraction * bar);
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(bar - filled), ' ');
    line += "] ";
    line += figures;
    return line;
}

void showProgress(const std::atomic<std::uint64_t>& done, std::uint64_t total,
                  const std::atomic<bool>& finished, bool shown) {
    const auto started = Clock::now();
    auto lastDrawn = started;
    std::size_t width = 0;
    while (!finished.load()) {
        std::this_thread::sleep_for(kPoll);
        const auto now = Clock::now();
        if (!shown || now - started < kFirstShown || (width > 0 && now - lastDrawn < kRedraw)) {
            continue;
        }
        const double fraction =
            std::min(1.0, static_cast<double>(done.load(std::memory_order_relaxed)) /
                              static_cast<double>(std::max<std::uint64_t>(1, total)));
        const std::chrono::duration<double> elapsed = now - started;
        // The time so far is scaled by the work left: 10 s at a quarter done gives 10 * 0.75 /
        // 0.25 = 30 s. At zero there is no rate yet, and dividing would fail.
        const double left = fraction > 0 ? elapsed.count() * (1.0 - fraction) / fraction : 0.0;
        const int columns = terminalColumns();
        std::string line = progressLine(fraction, left, columns);
        // Blanks over what is left of a longer line before, as far as the terminal allows.
        const std::size_t room = static_cast<std::size_t>(std::max(0, columns - 1));
        const std::size_t drawn = std::min(std::max(line.size(), width), room);
        line.resize(std::max(line.size(), drawn), ' ');
        std::fputs(("\r" + line).c_str(), stderr);
        std::fflush(stderr);
        width = line.size();
        lastDrawn = now;
    }
    // A width of zero means there is no line to clear, so a hidden or very short run writes
    // nothing.
    if (width > 0) {
        const auto room = static_cast<std::size_t>(std::max(0, terminalColumns() - 1));
        std::string blank = "\r";
        blank.append(std::min(width, room), ' ');
        blank += '\r';
        std::fputs(blank.c_str(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace quorb
