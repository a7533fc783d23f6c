/*
 * Hands a recording's keys to the game at the pace they were recorded, while the viewer may pause,
 * step, quit or change the speed. cutTimes shortens the long gaps beforehand. nextKey then loops:
 * it adds up the time played, gives out the next key once its gap is over, and otherwise waits for
 * a control key or until the watcher is due.
 */
#include "replay/pacing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorb {

std::vector<std::uint32_t> cutTimes(const std::vector<std::uint32_t>& milliseconds) {
    std::vector<std::uint32_t> cut;
    cut.reserve(milliseconds.size());
    std::uint32_t before = 0;
    std::uint32_t at = 0;
    for (const std::uint32_t time : milliseconds) {
        // With a limit of 2000, times of 500, 9000 and 9100 would become 500, 2500 and 2600. A
        // time that runs backwards counts as no gap.
        const std::uint32_t gap = time > before ? time - before : 0;
        at += std::min(gap, kLongestGap);
        cut.push_back(at);
        before = std::max(before, time);
    }
    return cut;
}

void Speed::faster() { rung_ = std::min(rung_ + 1, kSpeedLadder.size() - 1); }

void Speed::slower() { rung_ = rung_ == 0 ? 0 : rung_ - 1; }

PacedKeys::PacedKeys(std::vector<Key> keys, std::vector<std::uint32_t> times, ControlKeys& controls,
                     Clock clock, PaceWatcher* watcher)
    : keys_(std::move(keys)),
      times_(std::move(times)),
      controls_(controls),
      clock_(std::move(clock)),
      watcher_(watcher),
      lookedAt_(clock_()) {
    // Keys without a time get the last one, so they follow with no gap, and times_ can be indexed
    // wherever keys_ can.
    times_.resize(keys_.size(), times_.empty() ? 0 : times_.back());
    if (watcher_ != nullptr) {
        watcher_->paced(state(), false);
    }
}

// Needs next_ to be within the keys; nextKey checks that first.
std::uint32_t PacedKeys::gap() const {
    const std::uint32_t before = next_ == 0 ? 0 : times_[next_ - 1];
    return times_[next_] > before ? times_[next_] - before : 0;
}

void PacedKeys::advance() {
    const std::int64_t now = clock_();
    if (!paused_) {
        // Counted in recorded time: 100 ms at factor 2 adds 200. A pause adds nothing, yet
        // lookedAt_ still moves on, so the pause is not counted later.
        played_ += static_cast<double>(now - lookedAt_) * speed_.factor();
    }
    lookedAt_ = now;
}

bool PacedKeys::obey(const Key& key) {
    if (key.size() != 1) {
        return false;
    }
    switch (key.front()) {
        case kPauseKey:
            paused_ = !paused_;
            break;
        case kFasterKey:
            speed_.faster();
            break;
        case kSlowerKey:
            speed_.slower();
            break;
        case kStepKey:
            // Steps only while paused; nextKey clears the flag after one key.
            stepping_ = paused_;
            break;
        case kQuitKey:
            quit_ = true;
            break;
        default:
            return false;
    }
    return true;
}

int PacedKeys::waitTime() {
    const int watched = watcher_ != nullptr ? watcher_->due() : -1;
    if (paused_) {
        return watched;
    }
    // A gap of 1000 with 400 played at factor 2 waits 300 ms. Rounding up, to at least 1, avoids
    // waking early over and over.
    const int due = std::max(1, static_cast<int>(std::ceil((gap() - played_) / speed_.factor())));
    return watched < 0 ? due : std::min(due, watched);
}

std::optional<Key> PacedKeys::nextKey(std::string_view /*validKeys*/) {
    for (;;) {
        if (quit_ || stopped_ || next_ >= keys_.size()) {
            return std::nullopt;
        }
        advance();
        if (stepping_ || (!paused_ && played_ >= gap())) {
            stepping_ = false;
            // Time beyond the gap is dropped, not carried into the next one.
            played_ = 0;
            ++next_;
            if (watcher_ != nullptr) {
                watcher_->paced(state(), false);
            }
            return keys_[next_ - 1];
        }
        if (controls_.inputEnded()) {
            paused_ = false;  // no key could resume it
        }
        const int wait = waitTime();
        if (controls_.inputEnded()) {
            controls_.pause(wait);
        } else if (std::optional<Key> key = controls_.keyWithin(wait)) {
            // Counts the time so far at the old speed before the key changes it.
            advance();
            if (obey(*key) && watcher_ != nullptr) {
                watcher_->paced(state(), true);
            }
        }
        stopped_ = controls_.stopRequested();
    }
}

}  // namespace quorb
