/*
 * Builds the one-line failure message in both forms; the errno form keeps its number so that
 * rephrased can word it again, the other stores 0 and passes unchanged.
 */
#include "storage/file_error.h"

#include <cstring>

namespace quorb {

FileError fileError(std::string_view verb, const std::filesystem::path& path, int error) {
    return FileError(
        "cannot " + std::string(verb) + " " + path.string() + ": " + std::strerror(error), error);
}

FileError fileError(std::string_view verb, const std::filesystem::path& path,
                    std::string_view reason) {
    return FileError(
        "cannot " + std::string(verb) + " " + path.string() + ": " + std::string(reason), 0);
}

}  // namespace quorb
