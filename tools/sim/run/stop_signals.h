#pragma once

#include <atomic>
#include <csignal>
#include <string>

namespace quorb {

/// While it lives, SIGINT, SIGTERM and SIGHUP ask a run to stop at the next game boundary
/// (requested() turns true and signal() names which). A second one ends the program at once
/// by that signal, after removing the temporary files named with removeOnSecond(), so that
/// no output is left half-written. Signals the program was started ignoring stay ignored.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    const std::atomic<bool>& requested() const;
    /// The signal that asked, or 0.
    int signal() const;
    /// A file a second signal removes before the program ends (at most a few; longer names
    /// than a path may have are not kept).
    void removeOnSecond(const std::string& path);

  private:
    struct sigaction previous_[3]{};
    bool installed_[3] = {false, false, false};
};

/// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string signalName(int signal);

}  // namespace quorb
