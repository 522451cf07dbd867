// For tests of what an ordinary user meets where the tests run as root, whom the system lets
// pass every permission check.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace filerules {

inline constexpr uid_t nobody = 65534;

// Lets anyone pass through the folders above `path`, as through a home folder's.
inline void letEveryonePassTo(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    for (fs::path above = fs::absolute(path).parent_path(); above != above.root_path(); above = above.parent_path())
        fs::permissions(above, fs::perms::others_exec, fs::perm_options::add);
}

// Makes `path` (a link itself, not what it links to) the ordinary user's; false where that fails.
// Nothing to do where the tests run as an ordinary user already.
inline bool giveToNobody(const std::filesystem::path& path)
{
    return ::geteuid() != 0 || ::lchown(path.c_str(), nobody, nobody) == 0;
}

// What `act` returns when run in a process of its own, as the user nobody when `asNobody` (or
// as the ordinary user the tests run as).
inline std::string inAProcessOfItsOwn(const std::function<std::string()>& act, bool asNobody = false)
{
    int said[2];
    if (::pipe(said) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(said[0]);
        const std::string text = asNobody && ::geteuid() == 0 &&
                                         (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                                     ? "cannot become an ordinary user"
                                     : act();
        [[maybe_unused]] const auto sent = ::write(said[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(said[1]);
    std::string text;
    char block[512];
    for (ssize_t n; (n = ::read(said[0], block, sizeof block)) > 0;) text.append(block, std::size_t(n));
    ::close(said[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

inline std::string asNobody(const std::function<std::string()>& act) { return inAProcessOfItsOwn(act, true); }

} // namespace filerules
