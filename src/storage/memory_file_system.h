#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/file_system.h"

namespace quorb {

/// A file system in memory, for tests: folders, files (with hard links and symbolic links),
/// pipes, owners and modes, locks and a clock as the real one has them, failures on demand, and
/// a journal of what was made durable and renamed. Paths are taken as written, "a/b" and "/a/b"
/// being different; ".." and "." are not resolved.
class MemoryFileSystem : public FileSystem {
  public:
    /// Which operation a planted failure hits.
    enum class Operation : std::uint8_t {
        open,
        write,
        read,
        sync,
        lock,
        close,
        rename,
        link,
        remove,
        makeFolder,
    };

    MemoryFileSystem();

    // Setting up and looking at the files.
    /// Makes a folder and every folder above it.
    void addFolder(const std::filesystem::path& path);
    /// Makes a file (its folder too) holding text, with the given mode.
    void addFile(const std::filesystem::path& path, std::string text, std::uint32_t mode = 0644);
    /// Makes a symbolic link at path to target.
    void addLink(const std::filesystem::path& path, const std::filesystem::path& target);
    /// Makes a named pipe at path; it reads as empty.
    void addPipe(const std::filesystem::path& path);
    /// Gives the file, link or folder at path (links not followed) another owner.
    void setOwner(const std::filesystem::path& path, std::uint32_t owner);
    /// Gives the file or link at path (links not followed) another group.
    void setGroup(const std::filesystem::path& path, std::uint32_t group);
    /// Sets the permission bits of the file or folder at path (links not followed).
    void setMode(const std::filesystem::path& path, std::uint32_t mode);
    /// Whether a file, folder or link is at path (links not followed).
    bool exists(const std::filesystem::path& path) const;
    /// The text of the file at path (links followed); empty when there is none.
    std::string text(const std::filesystem::path& path) const;
    /// The names in a folder, sorted.
    std::vector<std::string> names(const std::filesystem::path& folder) const;

    /// Makes the next `times` operations of that kind on a path containing `pathPart` fail with
    /// error (errno); times -1 is every one from now on.
    void fail(Operation operation, std::string pathPart, int error, int times = 1);
    /// Holds a lock on the file at path as another process would, until the clock has gone
    /// on by `heldFor` (naps move it), or for ever.
    void lockElsewhere(const std::filesystem::path& path, LockKind kind,
                       std::optional<std::chrono::milliseconds> heldFor = std::nullopt);
    /// How long the program has napped.
    std::chrono::milliseconds napped() const { return clock_; }
    /// "sync PATH", "close PATH", "rename FROM TO", "link FROM TO" and "remove PATH", in the
    /// order they were done.
    const std::vector<std::string>& journal() const { return journal_; }

    std::unique_ptr<OpenFile> open(const std::filesystem::path& path, OpenMode mode) override;
    std::unique_ptr<OpenFile> createUnique(std::filesystem::path& pattern) override;
    std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) override;
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void link(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool remove(const std::filesystem::path& path) noexcept override;
    void makeFolder(const std::filesystem::path& path) override;
    std::vector<std::string> list(const std::filesystem::path& folder) override;
    void syncFolder(const std::filesystem::path& folder) noexcept override;
    long processId() override { return kOwnProcess; }
    std::uint32_t userId() override { return kOwnUser; }
    void nap(std::chrono::milliseconds time) override { clock_ += time; }

  protected:
    FileStatus statusOf(const std::filesystem::path& path, bool followLinks) override;

  public:
    /// The id processId gives.
    static constexpr long kOwnProcess = 4242;
    /// The id userId gives, and the owner of what is made.
    static constexpr std::uint32_t kOwnUser = 1000;
    /// The group of what is made.
    static constexpr std::uint32_t kOwnGroup = 1000;

    /// One file's contents and locks, shared by its hard links. Public for the open files.
    struct Node {
        FileStatus::Kind kind = FileStatus::Kind::regular;
        std::string text;
        std::filesystem::path target;  ///< a link's
        std::uint32_t mode = 0644;
        std::uint32_t owner = kOwnUser;
        std::uint32_t group = kOwnGroup;
        int sharedLocks = 0;
        bool exclusiveLock = false;
        std::optional<LockKind> elsewhere;  ///< a lock another process holds
        std::optional<std::chrono::milliseconds> elsewhereUntil;
    };
    /// Whether another process's lock on node is still held, now.
    bool heldElsewhere(Node& node) const;
    /// Notes an operation in the journal.
    void note(std::string entry) { journal_.push_back(std::move(entry)); }
    /// Throws the planted failure for an operation on path, if there is one.
    void check(Operation operation, const std::filesystem::path& path);

  private:
    struct Failure {
        Operation operation;
        std::string pathPart;
        int error;
        int times;
    };

    /// The node at path, links followed when asked; nullptr when there is none.
    std::shared_ptr<Node> find(const std::filesystem::path& path, bool followLinks) const;
    /// Throws unless path's folder exists.
    void requireFolder(const std::filesystem::path& path) const;

    struct Folder {
        std::uint32_t mode = 0700;
        std::uint32_t owner = kOwnUser;
    };

    std::map<std::string, std::shared_ptr<Node>> nodes_;  ///< files, links and pipes
    std::map<std::string, Folder> folders_;
    std::vector<Failure> failures_;
    std::vector<std::string> journal_;
    std::chrono::milliseconds clock_{0};
    int made_ = 0;  ///< for createUnique's names
};

}  // namespace quorb
