#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pacing.h"
#include "record/files.h"
#include "record/places.h"
#include "record/replay.h"
#include "record/version.h"
#include "replay_cast.h"
#include "replay_options.h"
#include "replay_source.h"
#include "terminal/fd_output.h"
#include "terminal/platform.h"
#include "terminal/signals.h"
#include "terminal/terminal_size.h"

namespace {
using namespace quorb;

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

// Names of files and words from recordings reach the terminal: only printable ASCII does.
std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        shown += code >= 32 && code < 127 ? c : '?';
    }
    return shown;
}

int fail(std::string_view message) {
    std::cerr << "quorb-replay: " << printable(message) << '\n';
    return kFailed;
}

// Standard output is checked once at the end, everything written and flushed.
int finish(int status) {
    std::cout.flush();
    if (!std::cout) {
        return fail(std::string("cannot write standard output: ") +
                    std::strerror(errno != 0 ? errno : EIO));
    }
    return status;
}

// The player's keys on the real terminal; the waits let the ending signals in.
class TerminalControls : public ControlKeys {
  public:
    explicit TerminalControls(Platform& platform) : platform_(platform) {}
    std::optional<Key> keyWithin(int milliseconds) override {
        return platform_.keyWithin(milliseconds);
    }
    void pause(int milliseconds) override { waitForInput(-1, milliseconds); }
    bool inputEnded() const override { return platform_.inputEnded(); }
    bool stopRequested() const override { return terminatingSignal() != 0; }

  private:
    Platform& platform_;
};

std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The messages of the terminal layer are the game's; here they are this program's.
std::string ours(const std::string& message) {
    constexpr std::string_view kGame = "quorb: ";
    return message.starts_with(kGame) ? message.substr(kGame.size()) : message;
}

int play(const Recording& recording, const std::string& name) {
    std::vector<Key> keys;
    std::vector<std::uint32_t> times;
    for (const RecordedKey& key : recording.keys) {
        keys.push_back(key.key);
        times.push_back(key.milliseconds);
    }
    Platform platform;
    TerminalControls controls(platform);
    PacedKeys paced(std::move(keys), cutTimes(times), controls, steadyMilliseconds);
    std::optional<ReplayResult> result;
    std::string problem;
    try {
        result = replayRecording(recording, paced, &platform.display());
    } catch (const TerminalUnusable& unusable) {
        problem = ours(unusable.what());
    } catch (const std::exception& failure) {
        problem = failure.what();
    }
    platform.close();
    if (const int signal = terminatingSignal(); signal != 0) {
        endBySignal(signal);
    }
    if (const int error = platform.outputFailure(); error != 0 && problem.empty()) {
        problem = OutputFailed(error).what();
    }
    if (!problem.empty()) {
        return fail(problem);
    }
    if (paced.quit() || result->inStep) {
        return kSucceeded;
    }
    return fail(name + ": " + stepText(*result, recording, programVersion()));
}

int cast(const Recording& recording, const std::string& name, const std::string& out) {
    const Cast made = castRecording(recording);
    try {
        writeFileAtomically(out, made.text);
    } catch (const RecordError& error) {
        return fail(error.what());
    }
    if (!made.result.inStep) {
        return fail(name + ": " + stepText(made.result, recording, programVersion()) +
                    " (the cast shows it so)");
    }
    return kSucceeded;
}

// Every file is read first: one that cannot be checked stops it before anything is said.
int check(const std::vector<std::string>& files) {
    std::vector<Recording> recordings;
    bool refused = false;
    for (const std::string& file : files) {
        auto loaded = loadRecording(file, programVersion());
        if (auto* problem = std::get_if<std::string>(&loaded)) {
            fail(*problem);
            refused = true;
        } else {
            recordings.push_back(std::get<Recording>(std::move(loaded)));
        }
    }
    if (refused) {
        return kFailed;
    }
    bool allInStep = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ReplayResult result = checkRecording(recordings[i]);
        allInStep = allInStep && result.inStep;
        std::cout << printable(files[i]) << ": "
                  << printable(stepText(result, recordings[i], programVersion())) << '\n';
    }
    return finish(allInStep ? kSucceeded : kFailed);
}

int run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    auto parsed = parseReplayOptions(args);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << "quorb-replay: " << printable(*problem) << '\n' << replayUsageLines();
        return kBadArguments;
    }
    const ReplayOptions& options = std::get<ReplayOptions>(parsed);
    if (options.help) {
        std::cout << replayHelp();
        return finish(kSucceeded);
    }
    if (options.version) {
        std::cout << "quorb-replay " << programVersion() << '\n';
        return finish(kSucceeded);
    }
    if (options.mode == ReplayOptions::Mode::check) {
        return check(options.files);
    }
    std::string name;
    std::variant<Recording, std::string> loaded;
    try {
        name = recordingPath(options.game, options.all, placesFromEnvironment()).string();
        // Only --check refuses another version's recording: a replay shows where it parts.
        loaded = loadRecording(name, programVersion(), true);
    } catch (const RecordError& error) {
        return fail(error.what());
    }
    if (const auto* problem = std::get_if<std::string>(&loaded)) {
        return fail(*problem);
    }
    const Recording& recording = std::get<Recording>(loaded);
    if (options.mode == ReplayOptions::Mode::cast) {
        return cast(recording, name, options.castFile);
    }
    return play(recording, name);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        return fail(failure.what());
    } catch (...) {
        return fail("unexpected failure");
    }
}
