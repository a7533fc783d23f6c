/*
 * Checks file identities against real files in a temporary folder. Pairs of paths are compared
 * both for equality and for whether they may be shared, then devices and open descriptors are held
 * against identities taken from paths.
 */
#include "cli/file_identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_folder.h"

namespace quorb {
namespace {

namespace fs = std::filesystem;

// A folder holding the file x, a hard link and a symbolic link to it, another file and a
// sub-folder; "missing" is not made.
class FileIdentityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(folder_ / "x") << "recording\n";
        std::ofstream(folder_ / "other") << "recording\n";
        fs::create_hard_link(folder_ / "x", folder_ / "hard");
        // The target is relative, so it is looked up from the link's own folder and not from the
        // working folder.
        fs::create_symlink("x", folder_ / "link");
        fs::create_directory(folder_ / "sub");
    }
    std::string at(const std::string& name) const { return (folder_ / name).string(); }
    // The same place as at(name), from the working folder as a relative path.
    std::string relative(const std::string& name) const {
        return (fs::relative(folder_.path(), fs::current_path()) / name).string();
    }

    testing::TemporaryFolder folder_;
};

TEST_F(FileIdentityTest, NamesOfOneFileAreOneIdentity) {
    struct Case {
        std::string one;
        std::string other;
        bool same;
    };
    // The first nine rows compare files that exist, where device and inode decide, so the hard
    // link counts as x itself. The rest involve a missing file: two missing ones compare by
    // resolved path, and a missing one never equals one that exists.
    const Case cases[] = {
        {at("x"), at("x"), true},
        {at("x"), at("./x"), true},
        {at("x"), at("sub/../x"), true},
        {at("x"), relative("x"), true},
        {at("x"), at("hard"), true},
        {at("x"), at("link"), true},
        {at("link"), at("hard"), true},
        {at("x"), at("other"), false},
        {at("x"), at("sub"), false},
        {at("missing"), at("missing"), true},
        {at("missing"), at("./missing"), true},
        {at("missing"), at("sub/../missing"), true},
        {at("missing"), relative("missing"), true},
        {at("missing"), at("sub/missing"), false},
        {at("missing"), at("x"), false},
        {at("missing"), at("missing2"), false},
    };
    for (const Case& c : cases) {
        const FileIdentity one = identityOfPath(c.one);
        const FileIdentity other = identityOfPath(c.other);
        EXPECT_EQ(one == other, c.same) << c.one << " and " << c.other;
        // The expected value is the same as for equality because none of these paths is a
        // character device.
        EXPECT_EQ(cannotShare(one, other), c.same) << c.one << " and " << c.other;
        EXPECT_FALSE(one.shareable) << c.one;
    }
    EXPECT_TRUE(identityOfPath(at("x")).exists);
    EXPECT_FALSE(identityOfPath(at("missing")).exists);
    // The stored path has its symbolic links resolved, so this also needs the temporary folder's
    // own path to be free of them.
    EXPECT_EQ(identityOfPath(relative("missing")).path, at("missing"));
}

TEST_F(FileIdentityTest, DevicesMayBeSharedAndFilesMayNot) {
    const FileIdentity null = identityOfPath("/dev/null");
    EXPECT_TRUE(null.shareable);
    EXPECT_EQ(null, identityOfPath("/dev/../dev/null"));
    EXPECT_FALSE(cannotShare(null, identityOfPath("/dev/null")));
    EXPECT_FALSE(cannotShare(null, identityOfPath(at("x"))));
    EXPECT_TRUE(cannotShare(identityOfPath(at("x")), identityOfPath(at("link"))));
}

TEST_F(FileIdentityTest, AnOpenDescriptorIsTheFileItWasOpenedAs) {
    const int fd = ::open(at("link").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::optional<FileIdentity> open = identityOfDescriptor(fd);
    ::close(fd);
    ASSERT_TRUE(open.has_value());
    // Opened through the symbolic link and compared through the hard link: fstat reports the file
    // reached, whichever name was used to open it.
    EXPECT_EQ(*open, identityOfPath(at("hard")));
    EXPECT_NE(*open, identityOfPath(at("other")));
    EXPECT_FALSE(identityOfDescriptor(-1).has_value());
    // Nothing between the close and this check may open a file, as the system could hand out the
    // same number again.
    EXPECT_FALSE(identityOfDescriptor(fd).has_value());  // closed now
}

}  // namespace
}  // namespace quorb
