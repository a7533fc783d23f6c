// libFuzzer target: any bytes, fed in any pieces, decode into well-formed keys, one byte or
// more each, and the decoder drains completely once the input ends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "terminal/key_decoder.h"

namespace {
void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

std::size_t drain(quorb::KeyDecoder& decoder) {
    std::size_t keys = 0;
    while (const std::optional<quorb::Key> key = decoder.next()) {
        require(key->size() == 1 || (key->size() == 2 && (*key)[0] == '\0'));
        ++keys;
    }
    return keys;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte chooses how the rest arrives: its piece length, and whether a pause
    // (the escape delay running out) follows each piece.
    const std::size_t piece = 1 + data[0] % 7;
    const bool pauses = (data[0] & 0x80U) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    quorb::KeyDecoder decoder;
    std::size_t keys = 0;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.feed(bytes.substr(at, piece));
        keys += drain(decoder);
        if (pauses) {
            decoder.expire();
            keys += drain(decoder);
        }
    }
    decoder.finish();
    keys += drain(decoder);
    require(decoder.exhausted());
    require(keys <= bytes.size());
    return 0;
}
