/*
 * Checks the fixed UTC spelling in both directions, its compact form and its day part. The bad
 * inputs cover wrong shapes, impossible dates and values just outside the allowed range.
 */
#include "storage/utc_time.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quorb {
namespace {

TEST(UtcTime, WritesAndReadsTheOneForm) {
    const std::chrono::system_clock::time_point time{std::chrono::seconds(1798086291)};
    EXPECT_EQ(utcText(time), "2026-12-24T04:24:51Z");
    EXPECT_TRUE(isUtcTime("2026-12-24T04:24:51Z"));
    EXPECT_FALSE(isUtcTime("2026-12-24 04:24:51Z"));
    EXPECT_FALSE(isUtcTime("9999-99-99T99:99:99Z"));  // the shape of a time, but none
    EXPECT_FALSE(isUtcTime("2026-02-30T00:00:00Z"));
    EXPECT_EQ(utcDay("2026-12-24T04:24:51Z"), "2026-12-24");
    // One character short of a day.
    EXPECT_EQ(utcDay("2026-12-2"), "?");
    EXPECT_EQ(utcDay("2026/12/24T04:24:51Z"), "?");
    EXPECT_EQ(compactUtc("2026-12-24T04:24:51Z"), "20261224T042451Z");
    EXPECT_TRUE(isCompactUtc("20261224T042451Z"));
    // The second and third have the right compact shape and fail only as dates; the full spelling
    // fails by its length.
    for (const char* bad : {"", "99999999T999999Z", "20260230T000000Z", "2026-12-24T04:24:51Z",
                            "20261224T042451", "20261224x042451Z"}) {
        EXPECT_FALSE(isCompactUtc(bad)) << bad;
    }
    EXPECT_EQ(utcTextOfSeconds("1798086291"), "2026-12-24T04:24:51Z");
    EXPECT_EQ(utcTextOfSeconds("0"), "1970-01-01T00:00:00Z");
    EXPECT_EQ(utcTextOfSeconds("253402300799"), "9999-12-31T23:59:59Z");
    // 253402300800 is one second past the last accepted one, where the year would need five
    // digits.
    for (const char* bad : {"", "-1", "+1", "253402300800", "1.5", "x"}) {
        EXPECT_EQ(utcTextOfSeconds(bad), std::nullopt) << bad;
    }
}

TEST(UtcSeconds, ReadsTheRecordingsStartAndNothingElse) {
    EXPECT_EQ(utcSeconds("1970-01-01T00:00:00Z"), 0);
    EXPECT_EQ(utcSeconds("2026-12-24T04:24:51Z"), 1798086291);
    // The last second of a leap day, which the check on the day of the month must let through.
    EXPECT_EQ(utcSeconds("2024-02-29T23:59:59Z"), 1709251199);
    // "+026" is refused by the shape, before any number is read from it.
    for (const char* bad :
         {"", "2026-12-24 04:24:51Z", "2026-12-24T04:24:51", "2026-13-01T00:00:00Z",
          "2026-02-30T00:00:00Z", "2026-12-24T24:00:00Z", "1969-12-31T23:59:59Z",
          "2026-1a-24T04:24:51Z", "+026-12-24T04:24:51Z", "2026-12-24T04:24:51Zx"}) {
        EXPECT_EQ(utcSeconds(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace quorb
