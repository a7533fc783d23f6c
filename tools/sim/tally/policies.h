#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorb {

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

/// The policies of names joined by commas, each at most once; a one-line reason otherwise.
std::variant<std::vector<AnswerPolicy>, std::string> policiesNamed(std::string_view text);

}  // namespace quorb
