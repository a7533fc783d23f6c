#include "sim/run/policy.h"

#include <array>
#include <string>

#include "state/game.h"

namespace quorb {

namespace {
// A stream of its own, so the policy's draws never follow the game's.
constexpr std::uint32_t kPolicyStream = 0x9e3779b9U;

bool offers(std::string_view validKeys, char key) {
    return validKeys.find(key) != std::string_view::npos;
}
}  // namespace

PolicyKeys::PolicyKeys(AnswerPolicy policy, std::uint32_t seed) : policy_(policy) {
    seedGenerator(random_, seed ^ kPolicyStream);
}

Key PolicyKeys::pickAny(std::string_view validKeys) {
    std::string answers;
    for (const char c : validKeys) {
        if (c != 'q') {
            answers += c;
        }
    }
    const std::int16_t k = randomInt(random_, 0, static_cast<std::int16_t>(answers.size() - 1));
    return Key(1, answers[static_cast<std::size_t>(k)]);
}

std::optional<Key> PolicyKeys::nextKey(std::string_view validKeys) {
    if (validKeys.empty()) {
        return Key(" ");  // a pause: any key goes on
    }
    if (offers(validKeys, 'y')) {
        if (game_ == nullptr || game_->stage == Stage::selection) {
            return Key("y");
        }
        switch (policy_) {
            case AnswerPolicy::help:
            case AnswerPolicy::patient:
                return Key("y");
            case AnswerPolicy::ignore:
            case AnswerPolicy::smite:
                return Key("n");
            case AnswerPolicy::random:
                return pickAny(validKeys);
        }
    }
    // A prayer offers h, i, s; a plea for a sign of favour g, i, s; first what the god's
    // mood suggests.
    const char grant = offers(validKeys, 'g') ? 'g' : 'h';
    switch (policy_) {
        case AnswerPolicy::help:
            return Key(1, grant);
        case AnswerPolicy::ignore:
            return Key("i");
        case AnswerPolicy::smite:
            return Key("s");
        case AnswerPolicy::random:
            return pickAny(validKeys);
        case AnswerPolicy::patient:
            return Key(1, validKeys.front() == grant ? grant : 'i');
    }
    return Key("i");
}

}  // namespace quorb
