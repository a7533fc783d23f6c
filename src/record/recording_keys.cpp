/*
 * Stands between a game and its source of keys, and gives a sink each key read with its time and a
 * 32-bit hash of the game's state. Recordings keep that hash and a replay compares it with a fresh
 * one, so changing the fields, their order or their widths in stepCheck puts existing recordings
 * out of step. Until watch() has been called the check is 0.
 */
#include "record/recording_keys.h"

#include "state/game.h"

namespace quorb {

namespace {
// FNV-1a: small, and enough to tell two game states apart.
class Fingerprint {
  public:
    void add(std::uint64_t value, int bytes) {
        // Shifting takes the low byte first whatever the machine's byte order, so a recording
        // checks alike everywhere.
        for (int i = 0; i < bytes; ++i) {
            hash_ = (hash_ ^ static_cast<std::uint8_t>(value >> (8 * i))) * 16777619U;
        }
    }
    void add(std::string_view text) {
        for (const char c : text) {
            add(static_cast<unsigned char>(c), 1);
        }
    }
    std::uint32_t value() const { return hash_; }

  private:
    std::uint32_t hash_ = 2166136261U;
};
}  // namespace

std::uint32_t stepCheck(const Game& game, std::string_view validKeys) {
    Fingerprint print;
    const Devotee& devotee = game.devotee;
    print.add(game.random.generator().position(), 8);
    print.add(static_cast<std::uint8_t>(game.stage), 1);
    print.add(static_cast<std::uint16_t>(devotee.turn), 2);
    print.add(static_cast<std::uint32_t>(devotee.score), 4);
    print.add(static_cast<std::uint16_t>(devotee.hitPoints), 2);
    print.add(static_cast<std::uint16_t>(devotee.dungeonLevel), 2);
    print.add(validKeys);
    return print.value();
}

RecordingKeys::RecordingKeys(KeySource& inner, Clock clock, Sink sink)
    : inner_(inner), clock_(std::move(clock)), sink_(std::move(sink)) {}

std::optional<Key> RecordingKeys::nextKey(std::string_view validKeys) {
    // Taken before the key is asked for, so it describes the game at the wait; a replay can then
    // compare it without reading the key.
    const std::uint32_t check = game_ != nullptr ? stepCheck(*game_, validKeys) : 0;
    std::optional<Key> key = inner_.nextKey(validKeys);
    // The end of the keys is passed on but neither counted nor recorded.
    if (!key) {
        return key;
    }
    ++keysRead_;
    sink_(RecordedKey{clock_(), *key, check});
    return key;
}

void RecordingKeys::watch(const Game& game) {
    game_ = &game;
    inner_.watch(game);
}

}  // namespace quorb
