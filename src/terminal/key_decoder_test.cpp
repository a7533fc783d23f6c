/*
 * Checks KeyDecoder both on finished input and while bytes are still arriving. decodeAll feeds one
 * string, ends the input and collects the keys; shown turns them into text, so that the tables can
 * compare readable strings. Later tests keep a decoder open to watch it wait, expire and give up
 * on an overlong sequence. The last one sweeps many short byte strings for the shape of the keys
 * and for an end to the decoding.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorb {
namespace {

// Every key the bytes make, the input ended after them.
std::vector<Key> decodeAll(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.finish();
    std::vector<Key> keys;
    // After finish() nothing is left waiting for more bytes, so an empty result has to mean an
    // empty buffer, which exhausted() confirms below.
    while (std::optional<Key> key = decoder.next()) {
        keys.push_back(*key);
    }
    EXPECT_TRUE(decoder.exhausted());
    return keys;
}

// The keys as one readable text: printable keys as themselves, others as <code> or <0,code>.
std::string shown(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& key : keys) {
        // The space is left out of the printable range on purpose: it appears as <32>, which is
        // easier to see in a failure message.
        if (key.size() == 1 && key[0] > ' ' && key[0] < '\x7f') {
            text += key;
        } else {
            text += '<';
            text += std::to_string(static_cast<unsigned char>(key[0]));
            if (key.size() > 1) {
                text += ',';
                text += std::to_string(static_cast<unsigned char>(key[1]));
            }
            text += '>';
        }
    }
    return text;
}

// The values are written in decimal, each followed by a space: Escape and '[' give "27 91 ".
std::string hex(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        text += std::to_string(static_cast<unsigned char>(c)) + " ";
    }
    return text;
}

struct Case {
    std::string_view bytes;
    std::string_view keys;
};

TEST(KeyDecoder, DecodesCharactersControlsAndEverySequenceForm) {
    // The NUL row gives its length because a string_view made from a bare literal stops at the
    // first NUL and would be empty. The row with 200~ and an x shows that an unknown sequence is
    // used up whole, leaving the x as a key of its own.
    const Case cases[] = {
        {"ynq*R", "ynq*R"},
        {" ", "<32>"},
        {"\r", "<13>"},
        {"\n", "<13>"},
        {"\t", "<9>"},
        {"\b", "<8>"},
        {"\x7f", "<8>"},
        {"\x03", "<3>"},
        {std::string_view("\0", 1), "<0,3>"},
        // xterm, normal and application cursor keys
        {"\x1b[A\x1b[B\x1b[D\x1b[C", "<0,72><0,80><0,75><0,77>"},
        {"\x1bOA\x1bOB\x1bOD\x1bOC", "<0,72><0,80><0,75><0,77>"},
        {"\x1b[H\x1b[F\x1bOH\x1bOF", "<0,71><0,79><0,71><0,79>"},
        // tmux, rxvt and linux editing keys
        {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "<0,71><0,79><0,71><0,79>"},
        {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", "<0,73><0,81><0,82><0,83>"},
        // function keys: xterm F1-F4, rxvt F1-F5, linux F1-F5, then F5-F12
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", "<0,59><0,60><0,61><0,62>"},
        {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "<0,59><0,60><0,61><0,62><0,63>"},
        {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "<0,59><0,60><0,61><0,62><0,63>"},
        {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "<0,64><0,65><0,66><0,67><0,68>"},
        {"\x1b[23~\x1b[24~", "<0,133><0,134>"},
        {"\x1b[Z", "<0,15>"},
        {"\x1bOM", "<13>"},
        // well-formed sequences without a code of their own
        {"\x1b[1;5A", "<0,0>"},
        {"\x1b[99~", "<0,0>"},
        {"\x1b[200~x", "<0,0>x"},
        {"\x1bOx", "<0,0>"},
        {"\x1b[[Z", "<0,0>"},
        // Escape on its own, or before something that starts no sequence
        {"\x1b", "<27>"},
        {"\x1b\x1b", "<27><27>"},
        {"\x1bq", "<27>q"},
        {"\x1b\x1b[A", "<27><0,72>"},
        // malformed: the Escape stands alone and the rest is read afresh
        {"\x1b[1\x01", "<27>[1<1>"},
        {"\x1bO\n", "<27>O<13>"},
        // characters beyond ASCII, whole or broken, are one key each without a character
        {"\xc3\xa9!", "<0,0>!"},
        {"\xe2\x82\xac\xf0\x9f\x98\x80", "<0,0><0,0>"},
        {"\x80\xff", "<0,0><0,0>"},
        {"\xc3q", "<0,0>q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(decodeAll(c.bytes)), c.keys) << "bytes: " << hex(c.bytes);
    }
}

TEST(KeyDecoder, SequencesCutOffAtTheEndOfInputLeaveAnEscapeAndTheRest) {
    // A cut-off escape sequence falls apart into the Escape and plain characters, while a cut-off
    // UTF-8 character stays one unknown key.
    const Case cases[] = {
        {"\x1b[", "<27>["}, {"\x1b[1", "<27>[1"}, {"\x1b[15", "<27>[15"},
        {"\x1bO", "<27>O"}, {"\x1b[[", "<27>[["}, {"\xe2\x82", "<0,0>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(decodeAll(c.bytes)), c.keys) << "bytes: " << hex(c.bytes);
    }
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilInputEnds) {
    KeyDecoder decoder;
    decoder.feed("a\x1b");
    // The 'a' must come out at once, although the Escape behind it is incomplete.
    EXPECT_EQ(decoder.next(), Key("a"));
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.pending());
    decoder.feed("[");
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed("2");
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed("4~");
    // F12's sequence, "ESC [ 24 ~", is whole only with this last piece.
    EXPECT_EQ(decoder.next(), scanKey(134));
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decoder.next(), std::nullopt);
    // An empty buffer alone is not the end: exhausted() also needs finish().
    EXPECT_FALSE(decoder.exhausted());

    // The first two of one character's four bytes, so no key may come out before the other two
    // arrive.
    decoder.feed("\xf0\x9f");
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed("\x98\x80");
    EXPECT_EQ(decoder.next(), KeyDecoder::unknownKey());

    decoder.finish();
    EXPECT_TRUE(decoder.exhausted());
    // Bytes fed after finish() are dropped, so this gives no key.
    decoder.feed("x");
    EXPECT_EQ(decoder.next(), std::nullopt);
}

TEST(KeyDecoder, AnExpiredEscapeStandsAloneAndLaterBytesStartAfresh) {
    KeyDecoder decoder;
    decoder.feed("\x1b");
    decoder.expire();
    EXPECT_EQ(decoder.next(), Key("\x1b"));
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed("\x1b");
    EXPECT_EQ(decoder.next(), std::nullopt);  // the expiry was for the bytes before
    decoder.feed("[B");
    EXPECT_EQ(decoder.next(), scanKey(80));

    // Here the expiry covers two bytes: the Escape is taken alone and the '[' is then read as an
    // ordinary character.
    decoder.feed("\x1b[");
    decoder.expire();
    EXPECT_EQ(decoder.next(), Key("\x1b"));
    EXPECT_EQ(decoder.next(), Key("["));
    EXPECT_FALSE(decoder.exhausted());
}

TEST(KeyDecoder, AnOverlongSequenceIsNotKeptWaiting) {
    KeyDecoder decoder;
    // These are 18 bytes without a final one. The first 16 already reach the limit, so the Escape
    // comes out with neither finish() nor expire(), and the rest is read one character at a time.
    decoder.feed("\x1b[" + std::string(KeyDecoder::kMaxSequence, '1'));
    EXPECT_EQ(decoder.next(), Key("\x1b"));
    EXPECT_EQ(decoder.next(), Key("["));
    EXPECT_EQ(decoder.next(), Key("1"));
}

TEST(KeyDecoder, EveryByteStringGivesOnlyWellFormedKeysAndEnds) {
    // Every pair of an interesting first byte and any second byte, cut anywhere.
    const std::string firsts("\x1b\x00\x7f\xc3\xe2\xf0\x80[O", 9);
    for (const char first : firsts) {
        for (int second = 0; second < 256; ++second) {
            std::string bytes{'\x1b', first, static_cast<char>(second), '~'};
            // cut runs from 0 to 4, so the empty input and each longer prefix are decoded: 9 * 256
            // * 5 = 11520 strings.
            for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
                for (const Key& key : decodeAll(bytes.substr(0, cut))) {
                    ASSERT_TRUE(key.size() == 1 || (key.size() == 2 && key[0] == '\0'))
                        << shown({key});
                    // A line feed has to become 13 even when it is what remains of a broken
                    // sequence.
                    ASSERT_NE(key, Key(1, '\n'));
                }
            }
        }
    }
}

}  // namespace
}  // namespace quorb
