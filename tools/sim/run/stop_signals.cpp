/*
 * Turns the first stop signal into a flag that a run can poll, and the second into an immediate
 * end by that signal. The handler and the object share the file-level globals, so only one object
 * should live at a time: its constructor resets them, and its destructor puts back the earlier
 * handlers and empties the list of files.
 */
#include "sim/run/stop_signals.h"

#include <unistd.h>

#include <array>
#include <cstring>

namespace quorb {

namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kFiles = 4;
constexpr std::size_t kLongestPath = 4096;

// What a signal handler can reach: the one kind of state a handler needs to be global.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};
std::array<std::array<char, kLongestPath>, kFiles> filesToRemove{};
std::atomic<std::size_t> fileCount{0};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void onStop(int signal) {
    if (!stopRequested.exchange(true)) {
        stopSignal = signal;
        return;
    }
    // The second: at once, leaving no temporary file behind (unlink is async-signal-safe).
    const std::size_t count = fileCount.load();
    for (std::size_t i = 0; i < count && i < kFiles; ++i) {
        ::unlink(filesToRemove[i].data());
    }
    // A signal is blocked while its own handler runs, so the raise stays pending until onStop
    // returns; the default action, set first, then ends the program instead of entering onStop
    // again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

StopSignals::StopSignals() {
    stopRequested = false;
    stopSignal = 0;
    fileCount = 0;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = onStop;
        sigemptyset(&action.sa_mask);
        // A null new action only reads the current one, so an ignored signal is left alone and
        // installed_ stays false for it.
        if (sigaction(kStopSignals[i], nullptr, &previous_[i]) == 0 &&
            previous_[i].sa_handler != SIG_IGN) {
            installed_[i] = sigaction(kStopSignals[i], &action, nullptr) == 0;
        }
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (installed_[i]) {
            sigaction(kStopSignals[i], &previous_[i], nullptr);
        }
    }
    fileCount = 0;
}

const std::atomic<bool>& StopSignals::requested() const { return stopRequested; }

int StopSignals::signal() const { return stopSignal.load(); }

void StopSignals::removeOnSecond(const std::string& path) {
    const std::size_t index = fileCount.load();
    // A path of 4095 characters still fits with its terminating zero; a longer one, or a fifth
    // path, is dropped silently.
    if (index >= kFiles || path.size() >= kLongestPath) {
        return;
    }
    std::memcpy(filesToRemove[index].data(), path.c_str(), path.size() + 1);
    fileCount = index + 1;  // published only once the name is whole
}

std::string signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signal);
    }
}

}  // namespace quorb
