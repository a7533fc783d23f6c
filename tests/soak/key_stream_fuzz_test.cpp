// Random byte streams, decoded as keys from a pipe, drive whole games from start-up: every
// game ends (the end of input quits), and none crashes or hangs.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "game/session.h"
#include "terminal/stream_keys.h"

namespace quorb {
namespace {

// Two draws in six take a byte from kKeys; the others add an escape sequence or a random control,
// high or printable byte. The same generator state gives the same stream.
std::string randomStream(Pcg32& random) {
    static constexpr std::string_view kKeys = "ynqhisg *abchkmrRstvwlnc";
    // Complete sequences stand beside some cut short, one with a very long number, a doubled
    // escape and a CR LF.
    static constexpr std::string_view kSequences[] = {
        "\x1b[A",   "\x1b[B",   "\x1b[1~", "\x1b[4~", "\x1bOH", "\x1bOP",
        "\x1b[15~", "\x1b[24~", "\x1b[",   "\x1b[1",  "\x1bO",  "\x1b[99999999999999999999~",
        "\x1b\x1b", "\r\n"};
    std::string bytes;
    const std::uint32_t length = random.next() % 600;
    while (bytes.size() < length) {
        switch (random.next() % 6) {
            case 0:
            case 1:
                bytes += kKeys[random.next() % kKeys.size()];
                break;
            case 2:
                bytes += kSequences[random.next() % std::size(kSequences)];
                break;
            case 3:
                bytes += static_cast<char>(random.next() % 32);  // control characters, NUL
                break;
            case 4:
                bytes += static_cast<char>(128 + random.next() % 128);
                break;
            default:
                bytes += static_cast<char>(32 + random.next() % 95);
        }
    }
    return bytes;
}

// Keys decoded from bytes written to a pipe and then closed: the game's own byte-stream path.
struct PipedKeys {
    explicit PipedKeys(const std::string& bytes) {
        int ends[2] = {-1, -1};
        EXPECT_EQ(pipe(ends), 0);
        // Nothing reads yet, so the bytes must fit in the pipe's buffer or this write would block
        // for good. Streams from randomStream stay under 650 bytes.
        EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // With the write end closed, a read past the last byte reports the end of input and does
        // not wait.
        close(ends[1]);
        readEnd = ends[0];
    }
    ~PipedKeys() { close(readEnd); }
    // A copy would close the same descriptor twice.
    PipedKeys(const PipedKeys&) = delete;
    PipedKeys& operator=(const PipedKeys&) = delete;
    int readEnd = -1;
};

TEST(KeyStreamFuzz, EveryGameFromStartUpEnds) {
    // The fixed seed repeats the same streams on every run; sharing one generator across the
    // rounds makes them differ from each other.
    Pcg32 random = Random::generatorFor(77);
    int quit = 0;
    int finished = 0;
    for (std::uint32_t round = 0; round < 400; ++round) {
        const std::string bytes = randomStream(random);
        // Declared before keys and session, so it is destroyed after them and the descriptor stays
        // open while they exist.
        PipedKeys pipe(bytes);
        StreamKeys keys(pipe.readEnd);
        SessionSetup setup;
        setup.seed = round;
        // The remainders by 3 and by 2 combine freely, so any six rounds in a row cover the words
        // with and without output.
        setup.words = round % 3 == 0 ? CommandWords{"-D"} : CommandWords{};
        setup.discardOutput = round % 2 == 0;
        GameSession session(keys, std::move(setup));
        if (isReckoned(session.play().ending)) {
            ++finished;
        } else {
            ++quit;
        }
        // Whatever bytes went in, the screen's text may hold only printable ASCII and newlines.
        for (const char c : session.screen().text()) {
            ASSERT_TRUE(c == '\n' || (c >= 32 && c < 127)) << "round " << round;
        }
    }
    // Both outcomes must occur: if every game quit, the streams would not be reaching the end of
    // play.
    EXPECT_GT(quit, 0);
    EXPECT_GT(finished, 0) << "some stream should carry a game to its end";
}

}  // namespace
}  // namespace quorb
