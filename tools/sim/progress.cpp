/*
 * Waits for a counter raised by other threads to reach a total, drawing a bar on standard error
 * meanwhile. showProgress polls and returns only once the total is reached, even with shown false;
 * barLine builds each line, led by a carriage return so that it overwrites the one before.
 */
#include "progress.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace quorb {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kFirstShown = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr int kBarWidth = 40;

// Both figures are cut, not rounded: 0.426 gives 17 marks, 23 spaces and 42%. The fraction must
// not exceed 1, or the count of spaces turns negative.
std::string barLine(double fraction, double secondsLeft) {
    const int filled = static_cast<int>(fraction * kBarWidth);
    return "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " +
           std::to_string(static_cast<int>(fraction * 100)) + "%  " +
           std::to_string(std::llround(secondsLeft)) + " s left ";
}
}  // namespace

void showProgress(const std::atomic<std::uint64_t>& done, std::uint64_t total, bool shown) {
    const auto started = Clock::now();
    auto lastDrawn = started;
    std::size_t width = 0;
    for (;;) {
        const std::uint64_t finished = done.load(std::memory_order_relaxed);
        if (finished >= total) {
            break;
        }
        std::this_thread::sleep_for(kPoll);
        const auto now = Clock::now();
        // A width of 0 means nothing is drawn yet, so the first bar waits for kFirstShown alone.
        if (!shown || now - started < kFirstShown || (width > 0 && now - lastDrawn < kRedraw)) {
            continue;
        }
        const double fraction = static_cast<double>(finished) / static_cast<double>(total);
        const std::chrono::duration<double> elapsed = now - started;
        // Assumes a steady pace: a quarter done after 10 s leaves 10 * 0.75 / 0.25 = 30 s.
        const double left = fraction > 0 ? elapsed.count() * (1.0 - fraction) / fraction : 0.0;
        const std::string line = barLine(fraction, left);
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        width = line.size();
        lastDrawn = now;
    }
    if (width > 0) {
        std::fputs(("\r" + std::string(width, ' ') + "\r").c_str(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace quorb
