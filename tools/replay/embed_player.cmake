# Turns the web player's bundle into C++: cmake -DSCRIPT=... -DSTYLE=... -DPACKAGE=... -DOUT=...
# -P embed_player.cmake writes OUT, which defines what replay/player_assets.h declares. The
# files become byte arrays, which hold any byte and any length that a string literal could not.
cmake_minimum_required(VERSION 3.25)

function(bytes_of file name result)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "${file} is empty")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  # 24 bytes a line, so that the file reads like a hex dump.
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " hex "${hex}")
  set(${result} "constexpr unsigned char ${name}[] = {\n    ${hex}\n};\n" PARENT_SCOPE)
endfunction()

file(READ "${PACKAGE}" package)
string(JSON name GET "${package}" name)
string(JSON version GET "${package}" version)
string(JSON license GET "${package}" license)
string(JSON author GET "${package}" author)
if(NOT name STREQUAL "asciinema-player")
  message(FATAL_ERROR "${PACKAGE} describes ${name}, not asciinema-player")
endif()
# They go into C++ strings as they are.
foreach(field version author license)
  if(NOT ${field} MATCHES "^[A-Za-z0-9 .-]+$")
    message(FATAL_ERROR "${PACKAGE} gives the ${field} '${${field}}'")
  endif()
endforeach()

bytes_of("${SCRIPT}" kScript script)
bytes_of("${STYLE}" kStyle style)
set(text "// Made by tools/replay/embed_player.cmake from third_party/asciinema-player: do not edit.
#include \"replay/player_assets.h\"

namespace quorb {

namespace {
${script}
${style}
std::string_view bytesText(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}
}  // namespace

PlayerAssets playerAssets() {
    return {bytesText(kScript, sizeof kScript), bytesText(kStyle, sizeof kStyle), \"${version}\",
            \"${author}\", \"${license}\"};
}

}  // namespace quorb
")
file(WRITE "${OUT}" "${text}")
