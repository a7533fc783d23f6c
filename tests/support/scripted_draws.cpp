/*
 * Turns wanted dice results back into generator words, queues them in order and hands one out at
 * each draw. The words are worked out while the script is being written, and each is tried on the
 * real randomInt or randomSkewed there, so a result that no word gives fails at that point and not
 * in the middle of a game.
 */
#include "support/scripted_draws.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorb::testing {

namespace {
// Scripted and actual draws are compared as this text, so hi plays no part for a skewed draw.
std::string describe(const DrawRequest& request) {
    switch (request.kind) {
        case DrawRequest::Kind::integer:
            return "int " + std::to_string(request.lo) + " " + std::to_string(request.hi);
        case DrawRequest::Kind::skewed:
            return "skewed " + std::to_string(request.lo);
        case DrawRequest::Kind::fraction:
            break;
    }
    return "fraction";
}

class OneWord : public DrawSource {
  public:
    explicit OneWord(std::uint32_t word) : word_(word) {}
    std::uint32_t nextWord(const DrawRequest& /*request*/) override { return word_; }

  private:
    std::uint32_t word_;
};

int intFor(std::uint32_t word, int lo, int hi) {
    OneWord source(word);
    Random random;
    random.setSource(&source);
    return randomInt(random, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi));
}

int skewedFor(std::uint32_t word, int scale) {
    OneWord source(word);
    Random random;
    random.setSource(&source);
    return randomSkewed(random, static_cast<std::int16_t>(scale));
}
}  // namespace

std::uint32_t wordForInt(int lo, int hi, int value) {
    // The width wraps to 16 bits: 0..32767 gives -32768 and takes the negative branch, and a width
    // of 0 leaves top at 0.
    const auto width = static_cast<std::int16_t>(hi - lo + 1);
    const std::int64_t offset = value - lo;
    // For 3 in 1..6 the width is 6 and the offset 2, so top becomes 5592406; 5592405 * 6 would
    // still fall short of 2 * 2^24 and floor to 1.
    std::int64_t top = 0;
    if (width > 0) {
        // The lowest 24-bit fraction whose product with width floors to offset.
        top = ((offset << 24) + width - 1) / width;
    } else if (width < 0) {
        // floor(-top * |width| / 2^24) == offset <=> the product lies in (-offset - 1, -offset].
        top = (-offset << 24) / -width;
    }
    const auto word = static_cast<std::uint32_t>(top) << 8U;
    EXPECT_EQ(intFor(word, lo, hi), value)
        << "no word gives " << value << " in " << lo << ".." << hi;
    return word;
}

std::uint32_t wordForSkewed(int scale, int value) {
    // Aim at the middle of the interval that floors to value, then step onto it.
    const double target = (value - 0.5) / scale;
    // For value 3 at scale 10 the target is 0.25, the fraction about 0.221 and top about 3.71
    // million.
    auto top = static_cast<std::uint32_t>((1.0 - std::exp(-target)) * (1U << 24U));
    // Both loops count on results that never fall as top grows, and they stop at the ends of the
    // 24-bit range.
    while (top > 0 && skewedFor(top << 8U, scale) > value) {
        --top;
    }
    while (top + 1 < (1U << 24U) && skewedFor(top << 8U, scale) < value) {
        ++top;
    }
    EXPECT_EQ(skewedFor(top << 8U, scale), value) << "scale " << scale;
    return top << 8U;
}

ScriptedDraws& ScriptedDraws::draw(int lo, int hi, int value) {
    expected_.push_back({{DrawRequest::Kind::integer, lo, hi}, wordForInt(lo, hi, value)});
    return *this;
}

Draws operator+(Draws a, const Draws& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

ScriptedDraws& ScriptedDraws::draws(const Draws& draws) {
    for (const Draw& d : draws) {
        draw(d.lo, d.hi, d.value);
    }
    return *this;
}

ScriptedDraws& ScriptedDraws::skewed(int scale, int value) {
    expected_.push_back({{DrawRequest::Kind::skewed, scale, 0}, wordForSkewed(scale, value)});
    return *this;
}

std::uint32_t ScriptedDraws::nextWord(const DrawRequest& request) {
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected draw: " << describe(request);
        return 0;
    }
    const Expected next = expected_.front();
    expected_.pop_front();
    // The entry is already used up when the bounds differ, so one wrong draw costs one entry and
    // play goes on.
    EXPECT_EQ(describe(request), describe(next.request)) << "draw with other bounds";
    return next.word;
}

std::uint32_t RecordingDraws::nextWord(const DrawRequest& request) {
    log_.push_back(describe(request));
    return generator_.next();
}

}  // namespace quorb::testing
