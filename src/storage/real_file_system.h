/*
 * Fills in the FileSystem interface with system calls, so that code written against the base class
 * works on real files. What is opened comes back as an owned OpenFile.
 */
#pragma once

#include "storage/file_system.h"

namespace quorb {

/// The file system of the machine, through the POSIX calls; it keeps no state of its own.
class RealFileSystem : public FileSystem {
  public:
    std::unique_ptr<OpenFile> open(const std::filesystem::path& path, OpenMode mode) override;
    // The pattern is also a result: on success it holds the path of the file made.
    std::unique_ptr<OpenFile> createUnique(std::filesystem::path& pattern) override;
    std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) override;
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void link(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool remove(const std::filesystem::path& path) noexcept override;
    void makeFolder(const std::filesystem::path& path) override;
    std::vector<std::string> list(const std::filesystem::path& folder) override;
    void syncFolder(const std::filesystem::path& folder) noexcept override;
    long processId() override;
    std::uint32_t userId() override;
    void nap(std::chrono::milliseconds time) override;

  protected:
    // Gives a default FileStatus instead of throwing when the path cannot be examined.
    FileStatus statusOf(const std::filesystem::path& path, bool followLinks) override;
};

}  // namespace quorb
