/*
 * Adds up and compares exact integer sums, and turns them into a mean and its 95% half-width only
 * on request. Merging is plain addition with no overflow check, so fitsWith has to be asked first
 * wherever the sums might outgrow their types. CubicMoments hands count, sum and squares to its
 * Moments and looks after the cubes itself.
 */
#include "sim/stats/moments.h"

#include <algorithm>
#include <cmath>

#include "sim/stats/normal_quantile.h"

namespace quorb {

namespace {
long double wide(WideInt value) { return static_cast<long double>(value); }
}  // namespace

void Moments::merge(const Moments& other) {
    count_ += other.count_;
    sum_ += other.sum_;
    squares_ += other.squares_;
}

bool Moments::fitsWith(const Moments& other) const {
    std::uint64_t count = 0;
    WideInt sum = 0;
    WideInt squares = 0;
    return !__builtin_add_overflow(count_, other.count_, &count) &&
           !__builtin_add_overflow(sum_, other.sum_, &sum) &&
           !__builtin_add_overflow(squares_, other.squares_, &squares);
}

double Moments::mean() const {
    return count_ == 0 ? 0.0 : static_cast<double>(wide(sum_) / static_cast<long double>(count_));
}

double Moments::halfWidth95() const {
    if (count_ < 2) {
        return std::nan("");
    }
    const auto n = static_cast<long double>(count_);
    // For 10, 20, 30, 40 this is 3000 - 100 * 100 / 4 = 500.
    const long double spread = wide(squares_) - wide(sum_) * wide(sum_) / n;
    // Rounding in the subtraction can leave a spread just below 0, which would make the square
    // root NaN.
    const long double variance = std::max(0.0L, spread / (n - 1));
    return static_cast<double>(kZ95 * std::sqrt(variance / n));
}

Moments Moments::restored(std::uint64_t count, WideInt sum, WideInt squares) {
    Moments moments;
    moments.count_ = count;
    moments.sum_ = sum;
    moments.squares_ = squares;
    return moments;
}

void CubicMoments::merge(const CubicMoments& other) {
    moments_.merge(other.moments_);
    cubes_ += other.cubes_;
}

bool CubicMoments::fitsWith(const CubicMoments& other) const {
    WideInt cubes = 0;
    return moments_.fitsWith(other.moments_) &&
           !__builtin_add_overflow(cubes_, other.cubes_, &cubes);
}

CubicMoments CubicMoments::restored(const Moments& moments, WideInt cubes) {
    CubicMoments restored;
    restored.moments_ = moments;
    restored.cubes_ = cubes;
    return restored;
}

}  // namespace quorb
