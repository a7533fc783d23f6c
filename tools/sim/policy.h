#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "state/random.h"

namespace quorb {

struct Game;

/// How a headless god answers.
enum class AnswerPolicy {
    help,     ///< always help or grant; yes to a sign of favour
    ignore,   ///< always ignore; no to a sign of favour
    smite,    ///< always smite; no to a sign of favour
    random,   ///< any valid answer key at random; yes or no at random
    patient,  ///< help or grant when the god is content, ignore otherwise; yes to a sign
};

/// A policy and the name the command line, files and reports give it.
struct NamedPolicy {
    AnswerPolicy policy;
    std::string_view name;
};

/// Every policy, in the order "--answer all" plays them.
inline constexpr std::array<NamedPolicy, 5> kPolicies = {{
    {AnswerPolicy::help, "help"},
    {AnswerPolicy::ignore, "ignore"},
    {AnswerPolicy::smite, "smite"},
    {AnswerPolicy::random, "random"},
    {AnswerPolicy::patient, "patient"},
}};

/// The policy named by text, one of the names of kPolicies.
std::optional<AnswerPolicy> policyNamed(std::string_view text);
std::string_view policyName(AnswerPolicy policy);

/// The names of the policies, joined by the separator: "help,patient".
std::string policyNames(const std::vector<AnswerPolicy>& policies, std::string_view separator);

/// Every policy's name, as a sentence lists them: "help, ignore, smite, random or patient".
std::string policyChoices();

/// Answers prompts as a fixed policy would, through the same interface as a player. It reads
/// only what a player sees: the keys a prompt offers, in the order offered (a content god
/// offers help first), and whether the game has begun. The random policy draws from a
/// generator of its own, never the game's.
class PolicyKeys : public KeySource {
  public:
    PolicyKeys(AnswerPolicy policy, std::uint32_t seed);
    /// The game being played; while its god is being chosen, a yes/no question is the set-up
    /// question "Shall I pick ...", always answered yes.
    void watch(const Game& game) { game_ = &game; }

    std::optional<Key> nextKey(std::string_view validKeys) override;

  private:
    Key pickAny(std::string_view validKeys);

    AnswerPolicy policy_;
    Random random_;
    const Game* game_ = nullptr;
};

}  // namespace quorb
