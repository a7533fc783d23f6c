#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorb {

/// Splits text that comes in pieces into its lines, each without its "\n" or "\r\n", holding no
/// more than one line of at most `longest` bytes at a time.
class LineSplitter {
  public:
    /// Receives a line, or, for one longer than `longest`, its first `longest` bytes and true.
    using Receiver = std::function<void(std::string_view line, bool tooLong)>;

    LineSplitter(std::size_t longest, Receiver receiver)
        : longest_(longest), receiver_(std::move(receiver)) {}

    /// Gives each line that piece ends to the receiver.
    void feed(std::string_view piece);
    /// Gives the last line, when the text did not end with a line end.
    void finish();

  private:
    void give();

    std::size_t longest_;
    Receiver receiver_;
    std::string line_;
    bool tooLong_ = false;
    bool started_ = false;  // a line has begun since the last end
};

}  // namespace quorb
