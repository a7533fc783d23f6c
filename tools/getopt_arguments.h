#pragma once

#include <getopt.h>

#include <string>
#include <string_view>
#include <vector>

namespace quorb {

/// A program's arguments as getopt_long wants them: writable words, the program's name first
/// and a null pointer last. Making one also starts getopt afresh (glibc's optind = 0, so that
/// each parse reads its own arguments from the first, down to the letter inside a word such
/// as -Dpk, whatever an earlier parse left) and silences it (opterr = 0: the messages are the
/// program's own). getopt keeps its place in libc's globals: one parse at a time.
class GetoptArguments {
  public:
    GetoptArguments(std::string_view program, const std::vector<std::string_view>& args)
        : words_{std::string(program)} {
        words_.insert(words_.end(), args.begin(), args.end());
        pointers_.reserve(words_.size() + 1);
        for (std::string& word : words_) {
            pointers_.push_back(word.data());
        }
        pointers_.push_back(nullptr);
        optind = 0;
        opterr = 0;
    }
    GetoptArguments(const GetoptArguments&) = delete;
    GetoptArguments& operator=(const GetoptArguments&) = delete;

    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }
    /// The words, the program's name first.
    const std::vector<std::string>& words() const { return words_; }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;  // into words_, which therefore never grows again
};

}  // namespace quorb
