#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/keys.h"

namespace quorb::testing {

/// A player who answers every question: help where it is offered, yes, the first key a
/// prompt offers otherwise, and never the quit key; after `keysBeforeQuit` keys, when that
/// is set, it quits at the first prompt that lets it.
class AnsweringKeys : public KeySource {
  public:
    explicit AnsweringKeys(std::optional<std::size_t> keysBeforeQuit = std::nullopt)
        : quitAfter_(keysBeforeQuit) {}
    std::optional<Key> nextKey(std::string_view validKeys) override {
        const bool quitting = quitAfter_ && given_ >= *quitAfter_;
        ++given_;
        if (quitting && validKeys.find('q') != std::string_view::npos) {
            return Key("q");
        }
        for (const char preferred : {'h', 'y'}) {
            if (validKeys.find(preferred) != std::string_view::npos) {
                return Key(1, preferred);
            }
        }
        for (const char key : validKeys) {
            if (key != 'q') {
                return Key(1, key);
            }
        }
        return Key(" ");
    }

    /// How many keys were asked for.
    std::size_t given() const { return given_; }

  private:
    std::optional<std::size_t> quitAfter_;
    std::size_t given_ = 0;
};

}  // namespace quorb::testing
