#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorb {

/// A process's three ids of one kind: real, effective and saved.
struct Ids {
    std::uint32_t real = 0;
    std::uint32_t effective = 0;
    std::uint32_t saved = 0;
    bool operator==(const Ids& other) const = default;
};

/// The calls by which a process learns and gives up its ids, so that tests can play the
/// kernel's part. The databases it asks are the system's files, never the environment.
class Credentials {
  public:
    virtual ~Credentials() = default;
    /// getresuid.
    virtual Ids userIds() = 0;
    /// getresgid.
    virtual Ids groupIds() = 0;
    /// setresgid; 0, or the errno of its failure.
    virtual int setGroupIds(const Ids& ids) = 0;
    /// setegid; 0, or the errno of its failure.
    virtual int setEffectiveGroup(std::uint32_t group) = 0;
    /// The id of the group of that name in the group database; nothing when there is none.
    virtual std::optional<std::uint32_t> groupNamed(std::string_view name) = 0;
    /// The login name of that user in the password database; nothing when there is none.
    virtual std::optional<std::string> userName(std::uint32_t user) = 0;
};

/// The process's own, through the system's calls.
class SystemCredentials : public Credentials {
  public:
    Ids userIds() override;
    Ids groupIds() override;
    int setGroupIds(const Ids& ids) override;
    int setEffectiveGroup(std::uint32_t group) override;
    std::optional<std::uint32_t> groupNamed(std::string_view name) override;
    std::optional<std::string> userName(std::uint32_t user) override;
};

}  // namespace quorb
