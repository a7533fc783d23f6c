/*
 * Compares the p values with reference numbers, closed forms and sums worked out a second way. The
 * distribution tails come first, since the later tests of paired means, discordant seeds and group
 * means rest on them. Samples are turned into tallies by momentsOf, and expectRelative judges the
 * results by relative error, which keeps its meaning for tails near the smallest double. Results
 * fixed by a special case, such as 0, 1 or NaN, are mostly checked exactly.
 */
#include "sim/stats/comparisons.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quorb {
namespace {

// Reference values below were computed to 20 digits or more with mpmath: the regularized
// incomplete gamma and beta at 60 digits, and exact binomial sums.

void expectRelative(double actual, double expected, double tolerance, const char* what) {
    // The ratio is compared with 1 because an absolute tolerance would accept 0 in place of
    // 1e-300. The expected value must therefore not be 0.
    EXPECT_NEAR(actual / expected, 1.0, tolerance)
        << what << ": " << actual << " against " << expected;
}

TEST(Distributions, ChiSquareTailMatchesReferenceValuesDownToTheSmallest) {
    struct Case {
        double x;
        double df;
        double p;
    };
    // The cases run from nearly 1 down to about 1e-305 and from half a degree of freedom to ten
    // million, so both ends of the range are covered. On 2 degrees of freedom the tail is exp(-x /
    // 2), which for 1e-8 gives 1 - 5e-9.
    const std::array cases{
        Case{3.841, 1, 0.050013683763956705},  // the textbook 5% point of one df
        Case{8.9, 11, 0.63112237903022159},    // the README's table by profession
        Case{0.5, 3, 0.91889141165467586},        Case{40, 5, 1.4933679000503952e-7},
        Case{1300, 1, 1.1303728441492742e-284},   Case{1380, 3, 6.4417142547846234e-299},
        Case{1400, 3, 2.9456193610163087e-303},   Case{1395, 1, 2.5641360459235136e-305},
        Case{100, 100, 0.48119168452795672},      Case{12000, 10000, 1.1470065524601248e-40},
        Case{1.001e7, 1e7, 0.012693185164478449}, Case{1e-8, 2, 0.99999999500000001},
        Case{0.01, 0.5, 0.70691910527898042},
    };
    for (const Case& c : cases) {
        expectRelative(chiSquareUpperTail(c.x, c.df), c.p, 1e-14, "chi-square");
    }
    // These answers come from the checks ahead of Boost and are exact, so no tolerance is needed.
    // A statistic of 0 or less leaves the whole distribution above it, while bad degrees of
    // freedom give NaN.
    EXPECT_EQ(chiSquareUpperTail(0, 4), 1.0);
    EXPECT_EQ(chiSquareUpperTail(-1, 4), 1.0);
    EXPECT_EQ(chiSquareUpperTail(INFINITY, 4), 0.0);
    EXPECT_TRUE(std::isnan(chiSquareUpperTail(1, 0)));
    EXPECT_TRUE(std::isnan(chiSquareUpperTail(1, -2)));
    EXPECT_TRUE(std::isnan(chiSquareUpperTail(NAN, 4)));
}

TEST(Distributions, FTailMatchesReferenceValuesDownToTheSmallest) {
    struct Case {
        double f;
        double df1;
        double df2;
        double p;
        double tolerance;
    };
    // The first case can be done by hand: on 2 and 10 degrees of freedom the tail is (1 + 2 * 3 /
    // 10)^-5 = 1.6^-5 = 0.0954. In the notes I_x(a, b), x is df2 / (df2 + df1 * f), a is df2 / 2
    // and b is df1 / 2; for 5 / 3 on 7 and 5 that is x = 5 / (5 + 35 / 3) = 0.3.
    const std::array cases{
        Case{3, 2, 10, 0.095367431640625, 1e-14},
        Case{50, 3, 7, 4.2810360387359314e-5, 1e-14},
        Case{0.1, 4, 4, 0.97670924117205109, 1e-14},
        Case{5.0 / 3, 7, 5, 0.29675298929566638, 1e-14},        // I_0.3(2.5, 3.5)
        Case{22.0 / 27, 600, 400, 0.98814634562026288, 1e-14},  // I_0.45(200, 300)
        Case{0.8079, 11, 39386.6, 0.63233006664360315, 1e-14},  // Welch's by profession
        Case{0.68207749588915467, 24, 35329.363225548761, 0.87421537831950057, 1e-14},
        Case{1.5, 11, 333.3, 0.12964529771644714, 1e-14},
        Case{2.5, 1, 1e6, 0.11384661427079863, 1e-14},
        Case{5.06, 1, 1e9, 0.024484238215688722, 1e-14},
        Case{212.4, 7, 22789.1, 6.7606858669582181e-307, 1e-13},
        // Boost.Math 1.74's incomplete beta is at its weakest with a small a and a b above 100
        // that is not whole, as Welch's degrees of freedom are.
        Case{9.0376980266456961, 4, 709.52933833524457, 4.0127592554360878e-7, 2e-12},
    };
    for (const Case& c : cases) {
        expectRelative(fUpperTail(c.f, c.df1, c.df2), c.p, c.tolerance, "F");
    }
    // An infinite df2 takes the chi-square branch with df1 * f = 3 * 2.5 = 7.5, so both sides
    // should agree.
    EXPECT_NEAR(fUpperTail(2.5, 3, INFINITY), chiSquareUpperTail(7.5, 3), 1e-15);
    EXPECT_EQ(fUpperTail(0, 3, 5), 1.0);
    EXPECT_EQ(fUpperTail(-1, 3, 5), 1.0);
    // NaN input and degrees of freedom of 0 or less are refused with NaN, whichever of the two is
    // bad.
    EXPECT_TRUE(std::isnan(fUpperTail(NAN, 3, 5)));
    EXPECT_TRUE(std::isnan(fUpperTail(2, 0, 5)));
    EXPECT_TRUE(std::isnan(fUpperTail(2, 3, -1)));
}

TEST(Distributions, NormalMatchesReferenceValues) {
    EXPECT_EQ(normalCdf(0), 0.5);
    expectRelative(normalCdf(1.959963984540054), 0.975, 1e-14, "normal 97.5%");
    expectRelative(normalCdf(1.5), 0.93319279873114193, 1e-14, "normal 1.5");
    // Far out, a small relative error in x grows to a much larger one in the tail, so the
    // tolerance widens with the distance.
    expectRelative(normalCdf(-10), 7.6198530241605261e-24, 1e-13, "normal far tail");
    expectRelative(normalCdf(-37), 5.7255712225245768e-300, 1e-12, "normal farthest tail");
    EXPECT_EQ(normalCdf(-INFINITY), 0.0);
    EXPECT_EQ(normalCdf(INFINITY), 1.0);
}

TEST(McNemar, ExactBinomialTailOfTheDiscordantSeeds) {
    // Of 12 seeds, 2 or fewer fall on one side in 1 + 12 + 66 = 79 of 4096 ways, and the two-sided
    // test doubles that.
    expectRelative(mcnemarP(10, 2), 0.03857421875, 1e-14, "2 * 79 / 4096");
    expectRelative(mcnemarP(2, 10), 0.03857421875, 1e-14, "either way round");
    expectRelative(mcnemarP(0, 7), 0.015625, 1e-14, "2 / 128");
    EXPECT_EQ(mcnemarP(0, 0), 1.0) << "no discordant seed";
    EXPECT_EQ(mcnemarP(40, 40), 1.0);
    // One discordant seed proves nothing: twice the tail of one half is exactly 1.
    EXPECT_EQ(mcnemarP(0, 1), 1.0);
    expectRelative(mcnemarP(30, 60), 0.0020602656809630756, 1e-14, "90 seeds");
    expectRelative(mcnemarP(5000, 5400), 9.1169493145408867e-5, 1e-14, "10,400 seeds");
    expectRelative(mcnemarP(9570, 8480), 5.1416924048815895e-16, 1e-14, "18,050 seeds");
    expectRelative(mcnemarP(100'000, 101'500), 0.00083965411971296274, 1e-14, "201,500 seeds");
    // 0.5^7,385,529 is far below the smallest double, so adding up the terms one by one from the
    // first would start from 0. This case needs a method that avoids that.
    expectRelative(mcnemarP(3'662'364, 3'723'165), 7.2873462082381386e-111, 1e-14,
                   "7,385,529 seeds");
    expectRelative(mcnemarP(7, 1068), 1.6053244126011511e-306, 1e-14, "near the smallest double");
}

TEST(McNemar, AgreesWithTheBinomialSumEverywhereSmall) {
    for (std::uint64_t b = 0; b <= 60; ++b) {
        for (std::uint64_t c = 0; c <= 60; ++c) {
            const std::uint64_t n = b + c;
            const std::uint64_t fewer = std::min(b, c);
            // The first term is the chance of 0 successes in n trials, 0.5^n. Each next one
            // follows from C(n, i + 1) = C(n, i) * (n - i) / (i + 1), so no factorial is needed.
            long double term = std::pow(0.5L, static_cast<long double>(n));
            long double tail = 0;
            for (std::uint64_t i = 0; i <= fewer; ++i) {
                tail += term;
                term = term * static_cast<long double>(n - i) / static_cast<long double>(i + 1);
            }
            // When b equals c the sum includes the middle term and its double exceeds 1, so the
            // cap is needed here as well.
            const double expected = static_cast<double>(std::min(1.0L, 2 * tail));
            EXPECT_NEAR(mcnemarP(b, c), expected, expected * 1e-12) << b << " " << c;
        }
    }
}

Moments momentsOf(const std::vector<std::int64_t>& values) {
    Moments moments;
    for (const std::int64_t value : values) {
        moments.add(value);
    }
    return moments;
}

// Student's t on 1, 3 and 5 degrees of freedom has a closed form: with x = t / sqrt(df),
// P(T <= t) is 1/2 + atan(x) / pi, 1/2 + (x / (1 + x^2) + atan x) / pi and 1/2 + (x / (1 + x^2)
// (1 + 2 / (3 (1 + x^2))) + atan x) / pi; the expected values are those.
TEST(PairedMean, TwoSidedStudentPValueBelowAThousandSeeds) {
    // The mean is 2.5 and the variance 5 / 3, so the standard error is sqrt(5 / 12) = 0.6455.
    // Negating the values flips only the sign of t, which must not change p.
    expectRelative(pairedMeanP(momentsOf({1, 2, 3, 4})), 0.030466291662170963, 1e-12,
                   "t = 3.873 on 3 df");
    expectRelative(pairedMeanP(momentsOf({-1, -2, -3, -4})), 0.030466291662170963, 1e-12,
                   "the sign does not matter");
    // Sum 2 and squares 6 give a spread of 6 - 4 / 6 = 5.33, a variance of 1.067 and t = 0.333 /
    // 0.4216 = 0.791.
    expectRelative(pairedMeanP(momentsOf({0, 0, 0, 1, -1, 2})), 0.4650226382607574, 1e-12,
                   "t = 0.791 on 5 df");
    expectRelative(pairedMeanP(momentsOf({1, 3})), 0.2951672353008665, 1e-12, "t = 2 on 1 df");
    // With no spread there is no t: p is then decided by the mean alone, 1 for a mean of 0 and 0
    // for any other.
    EXPECT_EQ(pairedMeanP(momentsOf({0, 0, 0})), 1.0) << "no difference at all";
    EXPECT_EQ(pairedMeanP(momentsOf({5, 5})), 0.0) << "the same difference every time";
    EXPECT_TRUE(std::isnan(pairedMeanP(momentsOf({3}))));
    EXPECT_TRUE(std::isnan(pairedMeanP(Moments{})));
}

// From kPairedNormalSeeds values on, z against the normal law: P(|Z| >= z) = erfc(z / sqrt 2).
TEST(PairedMean, TwoSidedNormalPValueFromAThousandSeeds) {
    // 999 and 1000 lie on either side of the switch between the two laws, so a threshold that is
    // off by one shows up.
    for (const std::uint64_t n :
         {kPairedNormalSeeds - 1, kPairedNormalSeeds, std::uint64_t{5000}}) {
        Moments moments;
        for (std::uint64_t i = 0; i < n; ++i) {
            // The values cycle through -3 to 5 with a mean near 1, which puts z at about 12 for a
            // thousand values.
            moments.add(static_cast<std::int64_t>(i % 9) - 3);
        }
        // halfWidth95 is 1.96 standard errors, so dividing by that factor gives back the standard
        // error.
        const double z = moments.mean() / (moments.halfWidth95() / 1.959963984540054);
        const double normal = std::erfc(z / std::sqrt(2.0));
        if (n < kPairedNormalSeeds) {
            EXPECT_GT(pairedMeanP(moments), normal * 1.001) << "t's tails are heavier";
        } else {
            // In the far tail a relative error in z is magnified about z^2 times in p, hence a
            // tolerance much wider than rounding alone.
            expectRelative(pairedMeanP(moments), normal, 1e-9, "z");
        }
    }
}

TEST(PairedMean, BelowFivePercentExactlyWhenTheStudentIntervalLeavesOutZero) {
    // 20 differences: the p value tells the story of mean +- t(0.975, 19) standard errors.
    constexpr double kStudent975 = 2.0930240544083096;
    // Counts the runs with p of at least 0.05 and those below it. The checks after the loop make
    // sure both outcomes really occurred, as the comparison would prove little if they fell on one
    // side.
    std::array<int, 2> seen{};
    for (int run = 1; run <= 200; ++run) {
        Moments moments;
        for (int i = 0; i < 20; ++i) {
            // The values lie between -18 and 22. The run number shifts the residues, so the mean
            // moves from clearly negative to clearly positive, and the samples repeat after 41
            // runs.
            moments.add((run * 7 + i * i * 13) % 41 - 18);
        }
        const bool holds = pairedMeanP(moments) < 0.05;
        ++seen[holds ? 1 : 0];
        const double standardError = moments.halfWidth95() / 1.959963984540054;
        // p is below 0.05 exactly when |t| exceeds the 97.5% point of Student's t on 19 degrees of
        // freedom, so test and interval must agree in each run.
        EXPECT_EQ(holds, std::abs(moments.mean()) > kStudent975 * standardError)
            << "run " << run << " mean " << moments.mean();
    }
    EXPECT_GT(seen[0], 10) << "runs where the difference is chance";
    EXPECT_GT(seen[1], 10) << "runs where it holds";
}

TEST(Holm, StepDownAdjustmentOfTextbookExamples) {
    struct Case {
        std::vector<double> p;
        std::vector<double> adjusted;
    };
    // In the first case the products are 0.05, 0.08, 0.09, 0.08 and 0.05, and the running maximum
    // lifts the last two to 0.09. In the last one the tied values must come out equal, although
    // their factors are 3 and 2.
    const std::vector<Case> cases{
        {{0.01, 0.02, 0.03, 0.04, 0.05}, {0.05, 0.08, 0.09, 0.09, 0.09}},
        // Out of order, and 2 * 0.03 above 1 * 0.04 makes the step down monotone.
        {{0.01, 0.04, 0.03, 0.005}, {0.03, 0.06, 0.06, 0.02}},
        {{0.5, 0.6}, {1.0, 1.0}},
        {{0.2}, {0.2}},
        {{}, {}},
        {{0.01, 0.01, 0.5}, {0.03, 0.03, 0.5}},
    };
    for (const Case& c : cases) {
        const std::vector<double> adjusted = holmAdjusted(c.p);
        // Asserted, not just expected, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(adjusted.size(), c.adjusted.size());
        for (std::size_t i = 0; i < adjusted.size(); ++i) {
            EXPECT_NEAR(adjusted[i], c.adjusted[i], 1e-15) << "p " << c.p[i];
        }
    }
}

TEST(Holm, UntestedComparisonsStayUntestedAndDoNotCount) {
    const std::vector<double> p{NAN, 0.01, 0.04};
    const std::vector<double> adjusted = holmAdjusted(p);
    EXPECT_TRUE(std::isnan(adjusted[0]));
    // Two tests remain, so the factors are 2 and 1. Counting the NaN as a third would give 0.03
    // and 0.08.
    EXPECT_NEAR(adjusted[1], 0.02, 1e-15);
    EXPECT_NEAR(adjusted[2], 0.04, 1e-15);
}

// The README's 100,000-game table by profession (mean tithe and its +-95%), rebuilt as
// moments with the same count, mean and spread.
TEST(Heterogeneity, TheTableByProfessionDoesNotDiffer) {
    struct Row {
        std::uint64_t games;
        double mean;
        double halfWidth;
    };
    const std::array rows{
        Row{8303, 64524.90, 5487.39}, Row{8342, 68757.87, 5778.65}, Row{8314, 67394.04, 5640.28},
        Row{8349, 63591.24, 5254.27}, Row{8322, 61263.07, 4980.05}, Row{8394, 66738.41, 5582.49},
        Row{8318, 64387.27, 5355.00}, Row{8382, 63323.83, 5284.03}, Row{8336, 66150.10, 5604.93},
        Row{8304, 67383.30, 5591.35}, Row{8294, 64052.11, 5259.46}, Row{8342, 69631.10, 5652.83},
    };
    std::vector<Moments> groups;
    for (const Row& row : rows) {
        const auto n = static_cast<long double>(row.games);
        // Turns the half width back into a standard deviation: divided by 1.96 it is the standard
        // error, and times sqrt(n) the deviation of single games.
        const long double sd = row.halfWidth / 1.959963984540054L * std::sqrt(n);
        // Moments holds whole numbers, so the sum is rounded; this moves the mean by at most half
        // of 1 / n.
        const auto sum = static_cast<WideInt>(std::llround(row.mean * n));
        const long double squares =
            (n - 1) * sd * sd + static_cast<long double>(sum) * static_cast<long double>(sum) / n;
        groups.push_back(Moments::restored(row.games, sum, static_cast<WideInt>(squares)));
    }
    const Heterogeneity result = welchHeterogeneity(groups);
    EXPECT_EQ(result.groups, 12U);
    EXPECT_EQ(result.skipped, 0U);
    // The table gives its means and half widths to two decimals only, so the tolerances here are
    // far wider than in the tests on exact samples.
    EXPECT_NEAR(result.q, 8.888, 0.01) << "the issue's chi-square of 8.9";
    EXPECT_NEAR(chiSquareUpperTail(result.q, 11), 0.632, 0.002);
    EXPECT_EQ(result.df1, 11);
    EXPECT_NEAR(result.df2, 39'387, 40);
    EXPECT_NEAR(result.f, 0.8079, 0.001);
    EXPECT_NEAR(result.p, 0.632, 0.002);
}

TEST(Heterogeneity, SmallUnequalGroupsGetWelchsDegreesOfFreedom) {
    // The weights n / variance are 3, 0.6, 4 and 0.625, so the two tight groups, with means 2 and
    // 10.5, supply nearly the whole of Q. Q / 3 is about 42.5, and Welch's correction of 1.257
    // brings it down to 33.8.
    const std::vector<Moments> groups{momentsOf({1, 2, 3}), momentsOf({2, 4, 6, 8}),
                                      momentsOf({10, 11}), momentsOf({5, 5, 5, 9, 1})};
    const Heterogeneity result = welchHeterogeneity(groups);
    EXPECT_EQ(result.groups, 4U);
    expectRelative(result.q, 127.45288753799392, 1e-12, "Cochran's Q");
    expectRelative(result.f, 33.785150753198647, 1e-12, "Welch's F");
    EXPECT_EQ(result.df1, 3);
    expectRelative(result.df2, 5.1783097293340754, 1e-12, "Welch's df2");
    expectRelative(result.p, 0.00080682956249436248, 1e-10, "p");
    // Read as a chi-square, Q would claim far more than a dozen values can hold.
    EXPECT_LT(chiSquareUpperTail(result.q, 3), 1e-20);
}

TEST(Heterogeneity, GroupsWithoutASpreadAreLeftOut) {
    const Moments a = momentsOf({1, 2, 3, 4});
    const Moments b = momentsOf({4, 6, 8, 9});
    const Heterogeneity plain = welchHeterogeneity(std::vector{a, b});
    // A single value, no values and three equal values are the three ways to be left out. They are
    // mixed in between a and b, so the results must not depend on position.
    const Heterogeneity withOthers =
        welchHeterogeneity(std::vector{momentsOf({1000}), a, Moments{}, momentsOf({7, 7, 7}), b});
    EXPECT_EQ(withOthers.groups, 2U);
    EXPECT_EQ(withOthers.skipped, 3U);
    // Exact equality is right here: a group left out adds nothing to any sum, and the other two
    // are added in the same order.
    EXPECT_EQ(withOthers.p, plain.p);
    EXPECT_EQ(withOthers.f, plain.f);
    EXPECT_LT(plain.p, 0.05);

    const Heterogeneity one = welchHeterogeneity(std::vector{a, momentsOf({5})});
    EXPECT_EQ(one.groups, 1U);
    EXPECT_EQ(one.skipped, 1U);
    EXPECT_TRUE(std::isnan(one.p)) << "one group: nothing to compare";
    // No groups at all take the same way out as a single one.
    EXPECT_TRUE(std::isnan(welchHeterogeneity({}).p));

    // The three groups share the mean 2.5 but differ in spread. Q is then 0, and an F of 0 gives a
    // p of exactly 1.
    const Heterogeneity same =
        welchHeterogeneity(std::vector{momentsOf({2, 3}), momentsOf({0, 5}), a});
    EXPECT_EQ(same.f, 0.0) << "equal means";
    EXPECT_EQ(same.p, 1.0);
}

}  // namespace
}  // namespace quorb
