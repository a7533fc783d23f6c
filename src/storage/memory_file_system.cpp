/*
 * Keeps a file system in two maps keyed by cleaned path text: folders_ holds the folders, nodes_
 * everything else. An open file shares ownership of its node, so handles and hard links see the
 * same text and locks, and a handle goes on working after its name is renamed or removed.
 * Operations that can be made to fail pass through check() first, which throws a planted failure
 * before anything is changed, save for close. Successful syncs, closes, renames, links and
 * removals are noted in a journal, from which tests read the order of steps. Locks of other
 * processes are marks on a node that lapse by the file system's own clock.
 */
#include "storage/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "storage/file_error.h"

namespace quorb {

namespace {

// Gives each path one spelling, for the maps compare text: "/a/./b/" and "/a/x/../b" both become
// "/a/b". The root keeps its slash, and "." becomes the empty key. Dots are resolved by text
// alone, without regard to links.
std::string key(const std::filesystem::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text == "." ? "" : text;
}

// The path is cleaned first because parent_path() of "/g/a/" would be "/g/a" and not "/g". A bare
// relative name has an empty folder.
std::filesystem::path folderOf(const std::filesystem::path& path) {
    return std::filesystem::path(key(path)).parent_path();
}

using Node = MemoryFileSystem::Node;

// An open file: its node, what it may do, and the locks it holds.
class MemoryOpenFile : public OpenFile {
  public:
    MemoryOpenFile(MemoryFileSystem& files, std::shared_ptr<Node> node, std::filesystem::path path,
                   OpenMode mode)
        : files_(files), node_(std::move(node)), path_(std::move(path)), mode_(mode) {}
    // Lets the lock go, as closing a descriptor does, but notes nothing in the journal and cannot
    // fail; only close() does those things.
    ~MemoryOpenFile() override { unlock(); }
    MemoryOpenFile(const MemoryOpenFile&) = delete;
    MemoryOpenFile& operator=(const MemoryOpenFile&) = delete;

    const std::filesystem::path& path() const override { return path_; }

    void write(std::string_view text) override {
        // A closed handle is refused before check() is asked, so it does not use up a planted
        // failure.
        requireOpen("write");
        files_.check(MemoryFileSystem::Operation::write, path_);
        if (mode_ == OpenMode::read) {
            throw fileError("write", path_, EBADF);
        }
        // Text is added at the end, wherever reading has got to. A pipe accepts the write and
        // keeps nothing.
        if (node_->kind == FileStatus::Kind::regular) {
            node_->text.append(text);
        }
    }

    std::size_t writeOnce(std::string_view text) override {
        write(text);
        return text.size();
    }

    std::size_t readSome(std::span<char> buffer) override {
        requireOpen("read");
        files_.check(MemoryFileSystem::Operation::read, path_);
        if (mode_ != OpenMode::read && mode_ != OpenMode::readOwn && mode_ != OpenMode::append &&
            mode_ != OpenMode::appendExisting) {
            throw fileError("read", path_, EBADF);
        }
        if (node_->kind == FileStatus::Kind::folder) {
            throw fileError("read", path_, EISDIR);
        }
        // The position is held within the text, so reading at the end gives 0. With five
        // characters and a buffer of four, successive calls give 4, 1 and 0.
        const std::size_t start = std::min(read_, node_->text.size());
        const std::size_t got = std::min(buffer.size(), node_->text.size() - start);
        std::copy_n(node_->text.begin() + static_cast<std::ptrdiff_t>(start), got, buffer.begin());
        read_ = start + got;
        return got;
    }

    // Looks at the end without moving the reading position; an empty file gives no value.
    std::optional<char> lastByte() override {
        requireOpen("read");
        if (node_->text.empty()) {
            return std::nullopt;
        }
        return node_->text.back();
    }

    void sync() override {
        requireOpen("write");
        files_.check(MemoryFileSystem::Operation::sync, path_);
        files_.note("sync " + path_.string());
    }

    bool lock(LockKind kind, bool wait) override {
        requireOpen("lock");
        files_.check(MemoryFileSystem::Operation::lock, path_);
        // A handle holds one lock at most, so the old one goes before the new one is tried;
        // otherwise it would stand in its own way when going from shared to exclusive. If the new
        // lock is refused, the old one is not taken back.
        unlock();
        // Asked before node_->elsewhere is read, because this call also clears a lock whose time
        // is over.
        const bool elsewhere = files_.heldElsewhere(*node_);
        const bool sharedElsewhere = elsewhere && *node_->elsewhere == LockKind::shared;
        const bool exclusiveElsewhere = elsewhere && !sharedElsewhere;
        // Shared locks tolerate each other, here and elsewhere; an exclusive one tolerates
        // nothing. Two shared handles and a shared lock elsewhere thus admit a third shared lock
        // and refuse any exclusive one.
        const bool free = kind == LockKind::shared
                              ? !node_->exclusiveLock && !exclusiveElsewhere
                              : !node_->exclusiveLock && node_->sharedLocks == 0 && !elsewhere;
        if (!free) {
            if (wait) {
                // Nothing else runs here that could let it go.
                throw fileError("lock", path_, EDEADLK);
            }
            return false;
        }
        held_ = kind;
        if (kind == LockKind::shared) {
            ++node_->sharedLocks;
        } else {
            node_->exclusiveLock = true;
        }
        return true;
    }

    FileStatus status() override {
        requireOpen("read");
        FileStatus status;
        status.kind = node_->kind;
        status.mode = node_->mode;
        status.owner = node_->owner;
        status.group = node_->group;
        status.size = node_->text.size();
        return status;
    }

    void setMode(std::uint32_t mode) override {
        requireOpen("write");
        node_->mode = mode;
    }

    void close() override {
        requireOpen("write");
        // The lock goes and the handle is marked closed before check() may throw, so a planted
        // failure of close still leaves it closed. A second close() then gives EBADF.
        unlock();
        open_ = false;
        files_.check(MemoryFileSystem::Operation::close, path_);
        files_.note("close " + path_.string());
    }

  private:
    void requireOpen(std::string_view verb) const {
        if (!open_) {
            throw fileError(verb, path_, EBADF);
        }
    }
    // Does nothing when no lock is held, so close() and then the destructor can both call it
    // without counting sharedLocks down twice.
    void unlock() {
        if (!held_) {
            return;
        }
        if (*held_ == LockKind::shared) {
            --node_->sharedLocks;
        } else {
            node_->exclusiveLock = false;
        }
        held_.reset();
    }

    // A plain reference: the file system must outlive the files opened from it.
    MemoryFileSystem& files_;
    // Shared with nodes_ and with other handles, which keeps the text alive after the name is
    // gone.
    std::shared_ptr<Node> node_;
    std::filesystem::path path_;
    OpenMode mode_;
    // Each handle has its own reading position, even on a shared node.
    std::size_t read_ = 0;
    std::optional<LockKind> held_;
    bool open_ = true;
};

}  // namespace

// The root has to exist from the start: requireFolder() looks up "/" for a file such as "/x".
MemoryFileSystem::MemoryFileSystem() { folders_["/"] = Folder{}; }

void MemoryFileSystem::addFolder(const std::filesystem::path& path) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : std::filesystem::path(key(path))) {
        // Makes every folder on the way: "/a/b" gives "/", "/a" and "/a/b" in turn. try_emplace
        // leaves a folder that is already there with its owner and mode.
        made /= part;
        folders_.try_emplace(key(made));
    }
}

void MemoryFileSystem::addFile(const std::filesystem::path& path, std::string text,
                               std::uint32_t mode) {
    addFolder(folderOf(path));
    auto node = std::make_shared<Node>();
    node->text = std::move(text);
    node->mode = mode;
    // An earlier file of this name is replaced by a new node. Handles and hard links to the old
    // one keep the old text.
    nodes_[key(path)] = std::move(node);
}

void MemoryFileSystem::addLink(const std::filesystem::path& path,
                               const std::filesystem::path& target) {
    addFolder(folderOf(path));
    auto node = std::make_shared<Node>();
    node->kind = FileStatus::Kind::link;
    // The target is stored as given and need not exist; it is worked out anew at each lookup.
    node->target = target;
    node->mode = 0777;
    nodes_[key(path)] = std::move(node);
}

void MemoryFileSystem::addPipe(const std::filesystem::path& path) {
    addFolder(folderOf(path));
    auto node = std::make_shared<Node>();
    node->kind = FileStatus::Kind::other;
    node->mode = 0600;
    nodes_[key(path)] = std::move(node);
}

// Folders are looked up first, then nodes. A link is not followed, so the link's own owner
// changes, and a path that does not exist is passed over in silence.
void MemoryFileSystem::setOwner(const std::filesystem::path& path, std::uint32_t owner) {
    if (const auto folder = folders_.find(key(path)); folder != folders_.end()) {
        folder->second.owner = owner;
    } else if (const std::shared_ptr<Node> node = find(path, false)) {
        node->owner = owner;
    }
}

void MemoryFileSystem::setGroup(const std::filesystem::path& path, std::uint32_t group) {
    if (const std::shared_ptr<Node> node = find(path, false)) {
        node->group = group;
    }
}

void MemoryFileSystem::setMode(const std::filesystem::path& path, std::uint32_t mode) {
    if (const auto folder = folders_.find(key(path)); folder != folders_.end()) {
        folder->second.mode = mode;
    } else if (const std::shared_ptr<Node> node = find(path, false)) {
        node->mode = mode;
    }
}

// Looks at the name itself, so a link counts even when it leads nowhere.
bool MemoryFileSystem::exists(const std::filesystem::path& path) const {
    return folders_.count(key(path)) > 0 || nodes_.count(key(path)) > 0;
}

// Follows links. A missing file and an empty one give the same result; exists() tells them apart.
std::string MemoryFileSystem::text(const std::filesystem::path& path) const {
    const std::shared_ptr<Node> node = find(path, true);
    return node ? node->text : std::string();
}

std::vector<std::string> MemoryFileSystem::names(const std::filesystem::path& folder) const {
    const std::string prefix = key(folder);
    // A set, so that the names come out sorted and once each, whichever map they are in.
    std::set<std::string> found;
    const auto collect = [&](const std::string& name) {
        const std::filesystem::path p(name);
        // Only direct children count. The root is its own parent, so without the first test "/"
        // would be listed inside itself.
        if (name != prefix && key(p.parent_path()) == prefix) {
            found.insert(p.filename().string());
        }
    };
    for (const auto& [name, node] : nodes_) {
        collect(name);
    }
    for (const auto& [name, info] : folders_) {
        collect(name);
    }
    return {found.begin(), found.end()};
}

void MemoryFileSystem::fail(Operation operation, std::string pathPart, int error, int times) {
    // Failures are kept in the order planted, and check() uses the first that fits.
    failures_.push_back(Failure{operation, std::move(pathPart), error, times});
}

void MemoryFileSystem::lockElsewhere(const std::filesystem::path& path, LockKind kind,
                                     std::optional<std::chrono::milliseconds> heldFor) {
    if (const std::shared_ptr<Node> node = find(path, true)) {
        // The mark sits on the node, so it holds for every hard link to the file. A new call
        // replaces the earlier lock, and without a duration it does not lapse.
        node->elsewhere = kind;
        node->elsewhereUntil.reset();
        if (heldFor) {
            node->elsewhereUntil = clock_ + *heldFor;
        }
    }
}

bool MemoryFileSystem::heldElsewhere(Node& node) const {
    // Locks lapse only when somebody asks, and the moment of the end already counts as free: one
    // set at clock 0 for 100 ms is gone at 100.
    if (node.elsewhere && node.elsewhereUntil && clock_ >= *node.elsewhereUntil) {
        node.elsewhere.reset();
    }
    return node.elsewhere.has_value();
}

void MemoryFileSystem::check(Operation operation, const std::filesystem::path& path) {
    for (Failure& failure : failures_) {
        // The path part may stand anywhere in the path. A positive count goes down with each
        // failure and is spent at 0; a negative one is never counted down, so it lasts for good.
        if (failure.operation == operation && failure.times != 0 &&
            path.string().find(failure.pathPart) != std::string::npos) {
            if (failure.times > 0) {
                --failure.times;
            }
            throw fileError(operation == Operation::read ? "read" : "write", path, failure.error);
        }
    }
}

// Searches nodes_ alone, so a folder, or a link that leads to one, gives null. Only a link at the
// end of the path is followed, not one in the middle.
std::shared_ptr<Node> MemoryFileSystem::find(const std::filesystem::path& path,
                                             bool followLinks) const {
    std::string name = key(path);
    // The limit ends a ring of links, such as two that point at each other, which would otherwise
    // loop for ever. It comes out as not found.
    for (int hops = 0; hops < 40; ++hops) {
        const auto found = nodes_.find(name);
        if (found == nodes_.end()) {
            return nullptr;
        }
        if (!followLinks || found->second->kind != FileStatus::Kind::link) {
            return found->second;
        }
        const std::filesystem::path& target = found->second->target;
        // A relative target starts from the folder of the link just reached, not of the path first
        // asked for.
        name =
            key(target.is_absolute() ? target : std::filesystem::path(name).parent_path() / target);
    }
    return nullptr;
}

void MemoryFileSystem::requireFolder(const std::filesystem::path& path) const {
    const std::string folder = key(folderOf(path));
    // An empty key means a relative name with no folder in front, which needs no parent.
    if (folder.empty() || folders_.count(folder) > 0) {
        return;
    }
    // As on a real disk, a file standing where the folder should be is told apart from nothing
    // being there.
    throw fileError("write", path, nodes_.count(folder) > 0 ? ENOTDIR : ENOENT);
}

std::unique_ptr<OpenFile> MemoryFileSystem::open(const std::filesystem::path& path, OpenMode mode) {
    check(Operation::open, path);
    const bool reading = mode == OpenMode::read || mode == OpenMode::readOwn;
    const std::string_view verb = reading ? "read" : "write";
    if (const auto folder = folders_.find(key(path)); folder != folders_.end()) {
        if (!reading) {
            throw fileError(verb, path, EISDIR);
        }
        // Folders have no node, so a temporary one carries the folder's mode and owner as they are
        // now for status(). Its kind makes readSome() answer EISDIR.
        auto node = std::make_shared<Node>();
        node->kind = FileStatus::Kind::folder;
        node->mode = folder->second.mode;
        node->owner = folder->second.owner;
        return std::make_unique<MemoryOpenFile>(*this, node, path, mode);
    }
    const bool followLinks = mode == OpenMode::read || mode == OpenMode::writeExisting;
    std::shared_ptr<Node> node = find(path, followLinks);
    // Reached only in the modes that do not follow: find() does not return a link when it follows
    // them. Making a new file reports the name as taken, the others refuse the link itself.
    if (node && node->kind == FileStatus::Kind::link) {
        throw fileError(verb, path, mode == OpenMode::createNew ? EEXIST : ELOOP);
    }
    if (mode == OpenMode::createNew && node) {
        throw fileError(verb, path, EEXIST);
    }
    if (!node) {
        // A link that was followed to nothing also arrives here without a node, so writeExisting
        // does not create its target.
        if (reading || mode == OpenMode::writeExisting || mode == OpenMode::appendExisting) {
            throw fileError(verb, path, ENOENT);
        }
        requireFolder(path);
        node = std::make_shared<Node>();
        // Files made with createNew start private to the owner, others readable by all. Either way
        // the name is visible from this moment, before anything is written.
        node->mode = mode == OpenMode::createNew ? 0600 : 0644;
        nodes_[key(path)] = node;
    }
    return std::make_unique<MemoryOpenFile>(*this, node, path, mode);
}

// Works like mkstemp: the pattern must end in six X, and it is overwritten with the name chosen.
// It changes only after open() has succeeded, so a planted failure leaves it as it was.
std::unique_ptr<OpenFile> MemoryFileSystem::createUnique(std::filesystem::path& pattern) {
    std::string name = pattern.string();
    constexpr std::string_view kSix = "XXXXXX";
    if (name.size() < kSix.size() || !name.ends_with(kSix)) {
        throw fileError("write", pattern, EINVAL);
    }
    for (;;) {
        // The counter is not reset between calls, so names are not handed out twice. With made_ at
        // 0, "/d/t.XXXXXX" becomes "/d/t.100000"; a name already planted is skipped.
        std::string unique = std::to_string(100000 + made_++);
        const std::filesystem::path candidate = name.substr(0, name.size() - kSix.size()) + unique;
        if (!exists(candidate)) {
            auto file = open(candidate, OpenMode::createNew);
            pattern = candidate;
            return file;
        }
    }
}

// A missing path gives a default FileStatus and not an exception, and so does a link to nothing
// when links are followed.
FileStatus MemoryFileSystem::statusOf(const std::filesystem::path& path, bool followLinks) {
    std::filesystem::path at = key(path);
    if (followLinks) {
        const std::optional<std::filesystem::path> real = resolved(path);
        if (!real) {
            return FileStatus{};
        }
        at = *real;
    }
    FileStatus status;
    if (const auto folder = folders_.find(key(at)); folder != folders_.end()) {
        status.kind = FileStatus::Kind::folder;
        status.mode = folder->second.mode;
        status.owner = folder->second.owner;
        return status;
    }
    // Any links have been resolved above, so the node is taken as it is; when they were not to be
    // followed, this reports the link itself.
    const std::shared_ptr<Node> node = find(at, false);
    if (!node) {
        return FileStatus{};
    }
    status.kind = node->kind;
    status.mode = node->mode;
    status.owner = node->owner;
    status.group = node->group;
    status.size = node->text.size();
    return status;
}

std::optional<std::filesystem::path> MemoryFileSystem::resolved(const std::filesystem::path& path) {
    std::filesystem::path at = key(path);
    for (int hops = 0; hops < 40; ++hops) {
        const std::shared_ptr<Node> node = find(at, false);
        if (!node || node->kind != FileStatus::Kind::link) {
            // Unlike find(), this may end at a folder, since exists() looks in both maps. A link
            // whose target is missing gives no value.
            return exists(at) ? std::optional<std::filesystem::path>(at) : std::nullopt;
        }
        at = key(node->target.is_absolute() ? node->target : folderOf(at) / node->target);
    }
    return std::nullopt;
}

void MemoryFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Matched against the new name, so a failure planted for the target hits the step that would
    // replace it.
    check(Operation::rename, to);
    const auto found = nodes_.find(key(from));
    if (found == nodes_.end()) {
        throw fileError("write", to, ENOENT);
    }
    if (folders_.count(key(to)) > 0) {
        throw fileError("write", to, EISDIR);
    }
    requireFolder(to);
    // Everything that can refuse comes before this point, so a failed rename leaves both names as
    // they were. The node is held here because erasing the entry would drop it.
    std::shared_ptr<Node> node = found->second;
    nodes_.erase(found);
    // A file that had this name loses it in the same step; its node lives on only in open handles
    // and other hard links.
    nodes_[key(to)] = std::move(node);
    note("rename " + from.string() + " " + to.string());
}

void MemoryFileSystem::link(const std::filesystem::path& from, const std::filesystem::path& to) {
    check(Operation::link, to);
    // A link is not followed, so the new name would be one more for the link itself.
    const std::shared_ptr<Node> node = find(from, false);
    if (!node) {
        throw fileError("write", to, ENOENT);
    }
    // Unlike rename(), this never replaces: a taken name is an error, which lets a caller claim a
    // name only if it is free.
    if (exists(to)) {
        throw fileError("write", to, EEXIST);
    }
    requireFolder(to);
    nodes_[key(to)] = node;
    note("link " + from.string() + " " + to.string());
}

bool MemoryFileSystem::remove(const std::filesystem::path& path) noexcept {
    try {
        // check() throws, but this function is noexcept and an escaping exception would end the
        // program, so a planted failure becomes false.
        check(Operation::remove, path);
    } catch (const FileError&) {
        return false;
    }
    // Only nodes can be removed: a folder gives false, as a missing name does. Open handles keep
    // the node and its text.
    if (nodes_.erase(key(path)) == 0) {
        return false;
    }
    note("remove " + path.string());
    return true;
}

void MemoryFileSystem::makeFolder(const std::filesystem::path& path) {
    check(Operation::makeFolder, path);
    if (folders_.count(key(path)) > 0) {
        return;
    }
    if (nodes_.count(key(path)) > 0) {
        return;  // as mkdir: EEXIST, which callers find out about by looking
    }
    const std::string folder = key(folderOf(path));
    // One level only: the parent must exist already, and nothing is made in its place.
    if (!folder.empty() && folders_.count(folder) == 0) {
        throw fileError("make the folder", path, nodes_.count(folder) > 0 ? ENOTDIR : ENOENT);
    }
    folders_.try_emplace(key(path));
}

std::vector<std::string> MemoryFileSystem::list(const std::filesystem::path& folder) {
    // A missing folder gives an empty list and not an error, so callers cannot tell it from an
    // empty one.
    if (folders_.count(key(folder)) == 0) {
        return {};
    }
    return names(folder);
}

void MemoryFileSystem::syncFolder(const std::filesystem::path& /*folder*/) noexcept {
    // Memory keeps every name at once: nothing to make durable.
}

}  // namespace quorb
