/*
 * Translates between policies and their names, with kPolicies as the one source for both
 * directions and for the wording of the error. A list from the command line is cut at its commas,
 * and the first bad or repeated name ends the reading with a message in place of the policies.
 */
#include "sim/tally/policies.h"

namespace quorb {

std::optional<AnswerPolicy> policyNamed(std::string_view text) {
    for (const auto& [policy, name] : kPolicies) {
        if (name == text) {
            return policy;
        }
    }
    return std::nullopt;
}

std::string_view policyName(AnswerPolicy policy) {
    for (const auto& [candidate, name] : kPolicies) {
        if (candidate == policy) {
            return name;
        }
    }
    return "";
}

std::string policyNames(const std::vector<AnswerPolicy>& policies, std::string_view separator) {
    std::string names;
    for (const AnswerPolicy policy : policies) {
        // The separator goes before each name but the first, so none trails.
        names.append(names.empty() ? "" : separator).append(policyName(policy));
    }
    return names;
}

std::string policyChoices() {
    std::string names;
    for (std::size_t i = 0; i < kPolicies.size(); ++i) {
        names.append(i == 0                      ? ""
                     : i + 1 == kPolicies.size() ? " or "
                                                 : ", ")
            .append(kPolicies[i].name);
    }
    return names;
}

std::variant<std::vector<AnswerPolicy>, std::string> policiesNamed(std::string_view text) {
    std::vector<AnswerPolicy> policies;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma the length is npos, which takes all the remaining text.
        const auto policy = policyNamed(text.substr(0, comma));
        if (!policy) {
            return "--answer must be " + policyChoices() + ", a list of them, or all";
        }
        for (const AnswerPolicy earlier : policies) {
            if (earlier == *policy) {
                return "--answer names " + std::string(policyName(*policy)) + " twice";
            }
        }
        policies.push_back(*policy);
        if (comma == std::string_view::npos) {
            return policies;
        }
        // After "help," an empty text remains, which matches no name and is refused.
        text.remove_prefix(comma + 1);
    }
}

}  // namespace quorb
