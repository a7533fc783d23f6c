/*
 * Plays whole games with no screen, the policy supplying the keys and the seed settling the
 * generator. playHeadless returns the result alone; recordHeadless puts a recorder between policy
 * and session to keep each key with a made-up time. Both use the same session setup, so one seed
 * and policy give the same game either way.
 */
#include "sim/run/headless.h"

#include <algorithm>
#include <limits>

#include "game/session.h"
#include "record/kept_summary.h"
#include "record/recording_keys.h"
#include "sim/run/policy.h"

namespace quorb {

CommandWords commandWords(const GameSettings& settings) {
    CommandWords words;
    // A null character means the setting was not asked for, so no word is given.
    if (settings.role != '\0') {
        words.emplace_back("-p");
        words.emplace_back(1, settings.role);
    }
    if (settings.alignment != '\0') {
        words.emplace_back("-a");
        words.emplace_back(1, settings.alignment);
    }
    if (settings.debug) {
        words.emplace_back("-D");
    }
    return words;
}

namespace {
// The session of a headless game: no screen, what the rules write dropped unseen.
SessionSetup headlessSetup(const GameSettings& settings, std::uint32_t seed) {
    SessionSetup setup;
    setup.seed = seed;
    setup.words = commandWords(settings);
    setup.discardOutput = true;
    return setup;
}
}  // namespace

GameResult playHeadless(const GameSettings& settings, std::uint32_t seed, DrawSource* draws) {
    PolicyKeys keys(settings.policy, seed);
    GameSession session(keys, headlessSetup(settings, seed));
    // The source must be in place before play starts, or the first draws would miss it.
    session.game().random.setSource(draws);
    return resultOf(session.play(), seed);
}

RecordedGame recordHeadless(const GameSettings& settings, std::uint32_t seed) {
    RecordedGame recorded;
    PolicyKeys policy(settings.policy, seed);
    // Key i (from 1) at i seconds; a game of more keys than 32-bit milliseconds hold keeps
    // the last second.
    std::uint32_t seconds = 0;
    const auto clock = [&seconds] {
        // The cap is 4294967 s: 4294967000 ms still fits in 32 bits, one second more would wrap
        // round.
        seconds = std::min(seconds + 1, std::numeric_limits<std::uint32_t>::max() / 1000);
        return seconds * 1000;
    };
    RecordingKeys keys(policy, clock,
                       [&](const RecordedKey& key) { recorded.keys.push_back(key); });
    GameSession session(keys, headlessSetup(settings, seed));
    const GameSummary summary = session.play();
    recorded.result = resultOf(summary, seed);
    recorded.outcome = outcomeOf(summary);
    return recorded;
}

}  // namespace quorb
