#include "replay/replay_cast.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>

#include "support/temporary_folder.h"

namespace quorb {
namespace {

namespace fs = std::filesystem;

ReplayOptions castTo(const std::string& out, const std::string& recording) {
    auto parsed = parseReplayOptions({"--cast", out, recording});
    EXPECT_TRUE(std::holds_alternative<ReplayOptions>(parsed));
    return std::get<ReplayOptions>(parsed);
}

// What castOverRecording says while standard output is the file at path.
std::optional<std::string> withStdoutAt(const std::string& path, const ReplayOptions& options,
                                        const std::string& recording) {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND);
    EXPECT_GE(file, 0) << path;
    ::dup2(file, STDOUT_FILENO);
    ::close(file);
    auto problem = castOverRecording(options, recording);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return problem;
}

TEST(CastOverRecording, RefusesTheRecordingByAnyOfItsNames) {
    testing::TemporaryFolder folder;
    const std::string recording = (folder / "x.quorb").string();
    std::ofstream(recording) << "recording\n";
    std::ofstream(folder / "other.quorb") << "recording\n";
    fs::create_hard_link(recording, folder / "hard.quorb");
    fs::create_symlink("x.quorb", folder / "link.quorb");
    struct Case {
        std::string out;
        bool refused;
    };
    const Case cases[] = {
        {recording, true},
        {(folder / "./x.quorb").string(), true},
        {(folder / "hard.quorb").string(), true},
        {(folder / "link.quorb").string(), true},
        {(fs::relative(folder.path(), fs::current_path()) / "x.quorb").string(), true},
        {(folder / "x.cast").string(), false},
        {(folder / "other.quorb").string(), false},
        {"/dev/null", false},
    };
    for (const Case& c : cases) {
        const auto problem = castOverRecording(castTo(c.out, recording), recording);
        if (c.refused) {
            EXPECT_EQ(problem,
                      "--cast " + c.out + " and the recording " + recording + " are the same file");
        } else {
            EXPECT_EQ(problem, std::nullopt) << c.out;
        }
    }
    // The recording chosen by another name is compared the same way.
    EXPECT_EQ(castOverRecording(castTo(recording, recording), (folder / "link.quorb").string()),
              "--cast " + recording + " and the recording " + (folder / "link.quorb").string() +
                  " are the same file");
}

TEST(CastOverRecording, RefusesStandardOutputOpenOnTheRecording) {
    testing::TemporaryFolder folder;
    const std::string recording = (folder / "x.quorb").string();
    std::ofstream(recording) << "recording\n";
    std::ofstream(folder / "y.cast") << "";
    const ReplayOptions toStdout = castTo("-", recording);
    ASSERT_TRUE(toStdout.castToStdout());
    EXPECT_EQ(withStdoutAt(recording, toStdout, recording),
              "standard output and the recording " + recording + " are the same file");
    EXPECT_EQ(withStdoutAt((folder / "y.cast").string(), toStdout, recording), std::nullopt);
    EXPECT_EQ(withStdoutAt("/dev/null", toStdout, recording), std::nullopt);
    // A file named - is a file like any other, not standard output.
    const ReplayOptions toDash = castTo("./-", recording);
    EXPECT_FALSE(toDash.castToStdout());
    EXPECT_EQ(withStdoutAt(recording, toDash, recording), std::nullopt);
}

}  // namespace
}  // namespace quorb
