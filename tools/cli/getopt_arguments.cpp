/*
 * Feeds stored words to getopt_long and turns its results into messages. Each call of next() notes
 * optind before and after the read, and the wording methods work from those two places and from
 * libc's optopt, so they must be called before the next read.
 */
#include "cli/getopt_arguments.h"

#include <algorithm>

namespace quorb {

GetoptArguments::GetoptArguments(std::string_view program,
                                 const std::vector<std::string_view>& args)
    : words_{std::string(program)} {
    words_.insert(words_.end(), args.begin(), args.end());
    pointers_.reserve(words_.size() + 1);
    // Pointers are taken only once all words are in place: a growing vector moves its strings, and
    // with them the characters of short ones.
    for (std::string& word : words_) {
        pointers_.push_back(word.data());
    }
    pointers_.push_back(nullptr);
    optind = 0;
    opterr = 0;
}

int GetoptArguments::next(const char* shortOptions, const option* longOptions, int* index) {
    longOptions_ = longOptions;
    // A fresh parse has optind at 0, while the first word after the program's name is at 1.
    at_ = static_cast<std::size_t>(std::max(optind, 1));
    const int code = getopt_long(argc(), argv(), shortOptions, longOptions, index);
    after_ = static_cast<std::size_t>(std::max(optind, 1));
    return code;
}

const std::string& GetoptArguments::typed() const {
    // A long option is read whole, so it is the word just passed, wherever getopt_long found
    // it; a letter may sit inside a word that it has not left yet.
    if (typedLong()) {
        return words_[std::min(after_ - 1, words_.size() - 1)];
    }
    return words_[std::min(at_, words_.size() - 1)];
}

bool GetoptArguments::typedLong() const {
    const char* word = after_ >= 1 && after_ - 1 < words_.size() ? pointers_[after_ - 1] : nullptr;
    return word != nullptr && std::string_view(word).starts_with("--");
}

std::string GetoptArguments::refused() const {
    if (typedLong()) {
        const std::string_view word = pointers_[after_ - 1];
        // glibc leaves optopt at 0 for an unknown long option and sets it to the option's code
        // when a known one was given a value it does not take.
        if (optopt != 0) {
            return longName(longOptions_, optopt) + " takes no value";
        }
        return "unknown option " + std::string(word.substr(0, word.find('=')));
    }
    // With "-Dx" the whole word is shown. With "file -x" the place noted before the read is still
    // that of "file", so the message becomes "unknown option -x".
    const std::string& word = typed();
    // Past words that are no options, getopt_long reads on: the letter alone says it then.
    if (!word.starts_with('-') || word.find(static_cast<char>(optopt)) == std::string::npos) {
        std::string line = "unknown option -";
        line += static_cast<char>(optopt);
        return line;
    }
    return "unknown option " + word;
}

std::string GetoptArguments::missing() const {
    if (typedLong()) {
        return longName(longOptions_, optopt) + " needs a value";
    }
    std::string line = "-";
    line += static_cast<char>(optopt);
    return line + " needs a value";
}

std::vector<std::string> GetoptArguments::rest() const {
    const auto first = static_cast<std::size_t>(std::max(optind, 1));
    std::vector<std::string> rest;
    for (std::size_t i = first; i < words_.size(); ++i) {
        // Read through the pointers, which getopt_long reorders, while the stored words keep the
        // typed order. The order is final once next() has returned -1.
        rest.emplace_back(pointers_[i]);
    }
    return rest;
}

std::string GetoptArguments::longName(const option* longOptions, int code) {
    for (const option* candidate = longOptions; candidate != nullptr && candidate->name != nullptr;
         ++candidate) {
        if (candidate->val == code) {
            return "--" + std::string(candidate->name);
        }
    }
    return "";
}

}  // namespace quorb
