#pragma once

#include <getopt.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorb {

/// A program's arguments as getopt_long wants them (writable words, the program's name first
/// and a null pointer last), read one option at a time, with the one way the programs word a
/// refused option. Making one also starts getopt afresh (glibc's optind = 0, so that each
/// parse reads its own arguments from the first, down to the letter inside a word such as
/// -Dpk, whatever an earlier parse left) and silences it (opterr = 0: the messages are the
/// program's own). getopt keeps its place in libc's globals: one parse at a time.
class GetoptArguments {
  public:
    GetoptArguments(std::string_view program, const std::vector<std::string_view>& args);
    GetoptArguments(const GetoptArguments&) = delete;
    GetoptArguments& operator=(const GetoptArguments&) = delete;

    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }
    /// The words as given, the program's name first.
    const std::vector<std::string>& words() const { return words_; }

    /// The next option's code from getopt_long (-1 after the last); longOptions ends in a row
    /// of zeros. index, when given, takes the long option's row.
    int next(const char* shortOptions, const option* longOptions, int* index = nullptr);
    /// The word the last option was read from, as typed ("-Dx" for the x inside it).
    const std::string& typed() const;
    /// Whether that word is a long option ("--name").
    bool typedLong() const;
    /// Whether the last option's value came in the option's own word (-pk, --seed=3), not as
    /// the next word.
    bool valueAttached() const { return after_ == at_ + 1; }
    /// The line for an option next() refused with '?': "unknown option WORD" (a long one
    /// named up to its '=') or "--NAME takes no value" for a known one given a value.
    std::string refused() const;
    /// The line for an option next() returned ':' for: "--NAME needs a value", "-X needs a
    /// value".
    std::string missing() const;
    /// The words after the options, which getopt_long has moved behind them.
    std::vector<std::string> rest() const;

    /// "--NAME" of the long option whose code is code; "" when none has it.
    static std::string longName(const option* longOptions, int code);

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;  // into words_, which therefore never grows again
    const option* longOptions_ = nullptr;
    std::size_t at_ = 1;     // optind before the last option was read
    std::size_t after_ = 1;  // optind after it
};

}  // namespace quorb
