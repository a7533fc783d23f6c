/*
 * Checks that nothing in a cast can be read as markup once it stands in a web page, first on the
 * escaping functions alone and then on whole pages. The page tests take a Cast made by hand or one
 * cast from a recorded game, and count tags in the lowered page, so a tag let through from a
 * title, an argument or the terminal text shows as one too many. The expected counts follow
 * castPage's fixed layout, so a script, style or comment added there changes them here too.
 */
#include "replay/cast_page.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "replay/player_assets.h"
#include "support/answering_keys.h"
#include "support/recorded_game.h"

namespace quorb {
namespace {

TEST(ScriptText, BreaksEveryEndTagAndCommentOpeningAndNothingElse) {
    // Each pair is a script and the text expected for it. Matching ignores case but keeps the
    // letters as written, since only the '<' is replaced: "</SCRIPT >" becomes "<\/SCRIPT >". A
    // tag already broken has a backslash after its '<', so it no longer matches and is not broken
    // twice.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"var a = 1;", "var a = 1;"},
        {"s = \"</script>\";", "s = \"<\\/script>\";"},
        {"s = '</SCRIPT ><ScRiPt>';", "s = '<\\/SCRIPT ><ScRiPt>';"},
        {"</script</script", "<\\/script<\\/script"},
        {"// <!-- <script>", "// \\x3C!-- <script>"},
        {"a < b && c </ d", "a < b && c </ d"},
        {"</scrip", "</scrip"},
        {"<\\/script", "<\\/script"},
        {"</style>", "</style>"},
        {"", ""},
    };
    for (const auto& [script, text] : cases) {
        EXPECT_EQ(scriptText(script), text) << script;
    }
}

TEST(StyleText, BreaksEveryEndTagOfAStyle) {
    EXPECT_EQ(styleText(".a::after { content: \"</style><script>\"; }"),
              ".a::after { content: \"<\\/style><script>\"; }");
    EXPECT_EQ(styleText("</STYLE</style"), "<\\/STYLE<\\/style");
    // A style keeps "<!--" and "</script>" as they are, because styleText looks for nothing but
    // its own end tag.
    EXPECT_EQ(styleText("a > b <!-- </script>"), "a > b <!-- </script>");
}

TEST(ScriptJson, IsAJsonStringWithNoMarkupInIt) {
    EXPECT_EQ(scriptJson("a</script><!--&\"\\\x1b[H\n"),
              "\"a\\u003c/script\\u003e\\u003c!--\\u0026\\\"\\\\\\u001b[H\\u000a\"");
    EXPECT_EQ(scriptJson(""), "\"\"");
}

std::size_t occurrences(const std::string& text, std::string_view what) {
    std::size_t count = 0;
    // The search goes on one character after each hit, so overlapping matches are counted as well.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The text of the page's first element that begins with `start`, up to its end tag.
std::string element(const std::string& page, const std::string& start, const std::string& end) {
    const std::size_t from = page.find(start);
    EXPECT_NE(from, std::string::npos) << start;
    // Searching from the start tag on keeps an earlier element's end tag from being taken for this
    // one's.
    const std::size_t to = page.find(end, from);
    return page.substr(from + start.size(), to - from - start.size());
}

// Tag names in HTML match in any case, so pages are lowered before counting; otherwise a
// "</SCRIPT" let through would be missed.
std::string lowered(std::string text) {
    for (char& c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

TEST(CastPage, HoldsThePlayerAndTheCastAndNothingOfTheCastReadsAsMarkup) {
    Cast cast;
    cast.title = "quorb: <b>Set</b> & \"Co\", seed 6 (tithe 1, score 2)";
    cast.text =
        "{\"title\": \"</title><script>alert(1)</script>\"}\n"
        "[0.000, \"o\", \"</SCRIPT><!--<script>&amp;\"]\n";
    cast.closing = {"This game's seed was 6.",
                    "Play the same game: QUORB_SEED=6 quorb '</script><script>alert(1)</script>' "
                    "'<!--\x1b'"};
    const std::string page = castPage(cast);
    const PlayerAssets player = playerAssets();

    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"));
    EXPECT_TRUE(page.ends_with("</script>\n</body>\n</html>\n"));
    const std::string title =
        "quorb: &lt;b&gt;Set&lt;/b&gt; &amp; &quot;Co&quot;, seed 6 (tithe 1, "
        "score 2)";
    EXPECT_EQ(element(page, "<title>", "</title>"), title);
    EXPECT_EQ(element(page, "<h1>", "</h1>"), title);
    // The closing lines pass through printable and then xmlText, so the escape byte in the last
    // argument comes out as '?' and the quotes as entities.
    EXPECT_EQ(
        element(page, "<pre id=\"closing\">", "</pre>"),
        "This game&apos;s seed was 6.\n"
        "Play the same game: QUORB_SEED=6 quorb "
        "&apos;&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;&apos; &apos;&lt;!--?&apos;\n");
    EXPECT_EQ(element(page, "<script type=\"application/json\" id=\"cast\">", "</script>"),
              scriptJson(cast.text));
    // The cast's script element has attributes, so a bare "<script>" and a line break first match
    // the player's element.
    EXPECT_EQ(element(page, "<script>\n", "\n</script>"), scriptText(player.script));
    EXPECT_EQ(element(page, "<style>\n", "</style>"), styleText(player.style));
    EXPECT_NE(page.find("AsciinemaPlayer.create("), std::string::npos);

    // Three scripts (the cast, the player, its start) and the two styles, each opened and
    // ended once; the one comment is the page's own; no markup of the cast's.
    const std::string lower = lowered(page);
    EXPECT_EQ(occurrences(lower, "<script"), 3U);
    EXPECT_EQ(occurrences(lower, "</script"), 3U);
    EXPECT_EQ(occurrences(lower, "<style"), 2U);
    EXPECT_EQ(occurrences(lower, "</style"), 2U);
    EXPECT_EQ(occurrences(lower, "<title"), 1U);
    EXPECT_EQ(occurrences(lower, "</title"), 1U);
    EXPECT_EQ(occurrences(lower, "<!--"), 1U);
    EXPECT_EQ(occurrences(page, "alert(1)"), 2U);  // the cast's and the closing line's
    // The player's own script holds control bytes; nothing else does.
    std::string own = page;
    // The script is looked up in its escaped form, as the page holds it. It must be found, since
    // erase throws when given npos as its start.
    own.erase(own.find(scriptText(player.script)), scriptText(player.script).size());
    EXPECT_EQ(own.find_first_of(std::string("\x01\x1b")), std::string::npos);
}

TEST(CastPage, ARecordingWhoseArgumentsAreMarkupGivesThemAsTextOnly) {
    const std::string hostile = "</script><script>alert(1)</script>";
    testing::AnsweringKeys keys(3);
    // The 6 is the game's seed, which comes back as QUORB_SEED=6 in the command below.
    const Recording recording = testing::recordGame(keys, 6, {hostile, "<!--"});
    const Cast cast = castRecording(recording);
    const std::string page = castPage(cast);
    const std::string lower = lowered(page);
    EXPECT_EQ(occurrences(lower, "<script"), 3U);
    EXPECT_EQ(occurrences(lower, "</script"), 3U);
    EXPECT_EQ(occurrences(lower, "<!--"), 1U);
    // The text searched for runs on to "</pre>", so it also proves that the command is the last
    // closing line.
    EXPECT_NE(page.find("Play the same game: QUORB_SEED=6 quorb "
                        "&apos;&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;&apos; "
                        "&apos;&lt;!--&apos;\n</pre>"),
              std::string::npos);
    // In the cast, as JSON, the last event ends on the command, its markup escaped.
    EXPECT_NE(page.find("quorb '\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/"
                        "script\\u003e' '\\u003c!--'\\\\u000d\\\\u000a\\\"]\\u000a\"</script>"),
              std::string::npos);
}

TEST(CastPage, NamesThePlayerItHoldsAndItsLicence) {
    const PlayerAssets player = playerAssets();
    // These values pin the built-in player: when it is replaced, they and the notice expected
    // below have to change together.
    EXPECT_EQ(player.version, "3.18.0");
    EXPECT_EQ(player.license, "Apache-2.0");
    EXPECT_EQ(player.author, "Marcin Kulik");
    EXPECT_TRUE(player.script.starts_with("/* @license "));
    EXPECT_NE(player.script.find("AsciinemaPlayer"), std::string_view::npos);
    EXPECT_NE(player.style.find(".ap-term"), std::string_view::npos);
    // An empty cast is enough, because the notice and the generator line do not depend on the
    // game.
    const std::string page = castPage(Cast{});
    EXPECT_NE(page.find("<!-- The player is asciinema-player 3.18.0 by Marcin Kulik, under the "
                        "licence Apache-2.0. -->\n"),
              std::string::npos);
    EXPECT_NE(page.find("<meta name=\"generator\" content=\"quorb-replay "), std::string::npos);
}

}  // namespace
}  // namespace quorb
