#include "filerules/filerules.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filerules {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t randomLetters = 6;
constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Links followed no further than the system follows them.
constexpr int maxLinkHops = 40;

std::string systemError(int code) { return std::generic_category().message(code); }

SystemCalls& overridden()
{
    static SystemCalls calls;
    return calls;
}

int lockFile(int descriptor, int operation)
{
    const SystemCalls& calls = overridden();
    return calls.lock ? calls.lock(descriptor, operation) : ::flock(descriptor, operation);
}

int syncFile(int descriptor)
{
    const SystemCalls& calls = overridden();
    return calls.sync ? calls.sync(descriptor) : ::fsync(descriptor);
}

// How a file system without locks (a network mount without a lock service) answers flock.
bool noLocksHere(int code) { return code == ENOLCK || code == EOPNOTSUPP || code == ENOSYS; }

// The folder a file is in: "." for a bare name.
fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The file a write to `path` replaces: `path` with its links followed as far as they lead (the
// target of a dangling link is made). *cause is the system's error where a link cannot be
// followed (a loop, more links than the system follows, a folder that may not be entered), 0
// where it can.
fs::path followLinks(fs::path path, int* cause)
{
    *cause = 0;
    for (int hop = 0;; ++hop) {
        struct stat status{};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) *cause = errno;
            return path;
        }
        if (!S_ISLNK(status.st_mode)) return path;
        std::error_code ec;
        const fs::path to = fs::read_symlink(path, ec);
        if (hop == maxLinkHops || ec) {
            *cause = hop == maxLinkHops ? ELOOP : ec.value();
            return path;
        }
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
}

// The part of a target's name its temporary files begin with: the whole name where the
// temporary's name still fits in a folder entry.
std::string temporaryStem(const fs::path& target)
{
    std::string name = target.filename().string();
    const std::size_t room = NAME_MAX - temporaryMark.size() - randomLetters;
    if (name.size() > room) name.resize(room);
    return name;
}

bool isTemporaryOf(std::string_view name, std::string_view stem)
{
    if (name.size() != stem.size() + temporaryMark.size() + randomLetters || !name.starts_with(stem))
        return false;
    name.remove_prefix(stem.size());
    for (std::size_t i = 0; i < temporaryMark.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != temporaryMark[i]) return false;
    return name.substr(temporaryMark.size()).find_first_not_of(letters) == std::string_view::npos;
}

// Why the file at `path` may not be replaced as it stands now; empty when it may. *target is
// `path` with its links followed; *exists and *status tell what stands there.
std::string refusal(const fs::path& path, fs::path* target, bool* exists, struct stat* status)
{
    if (const std::string what = notAPlainFileButWhat(path); !what.empty()) return "it is " + what + ", not a plain file";
    int cause = 0;
    *target = followLinks(path, &cause);
    if (cause != 0) return systemError(cause);
    *exists = ::stat(target->c_str(), status) == 0;
    if (!*exists) return errno == ENOENT ? std::string() : systemError(errno);
    if (!S_ISREG(status->st_mode)) return "it is " + kindName(status->st_mode) + ", not a plain file";
    // A file its owner made read-only stays as it is, also for one whom the system lets write.
    if (::access(target->c_str(), W_OK) != 0) return systemError(errno);
    if ((status->st_mode & 0222) == 0) return systemError(EACCES);
    return {};
}

} // namespace

std::string kindName(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no plain file";
}

std::string notAPlainFileButWhat(const fs::path& path)
{
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return {};
    struct stat link{};
    const bool linked = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    return (linked ? "a link to " : "") + kindName(status.st_mode);
}

std::string whyNoLinkFollowed(const fs::path& path)
{
    struct stat link{};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {};
    int cause = 0;
    const fs::path target = followLinks(path, &cause);
    if (cause == 0 && target != path) {
        struct stat status{};
        if (::stat(target.c_str(), &status) != 0 && errno != ENOENT) cause = errno;
    }
    return cause == 0 ? std::string() : systemError(cause);
}

void removeStrayTemporaries(const fs::path& path)
{
    std::vector<fs::path> targets = {path};
    int cause = 0;
    if (const fs::path linked = followLinks(path, &cause); linked != path && cause == 0) targets.push_back(linked);
    for (const fs::path& target : targets) {
        const std::string stem = temporaryStem(target);
        std::error_code ec;
        for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
            if (!isTemporaryOf(it->path().filename().string(), stem)) continue;
            // Only a plain file whose writer holds no lock on it: one that is still being
            // written stays.
            const int stray = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (stray < 0) continue;
            struct stat opened{}, named{};
            if (lockFile(stray, LOCK_EX | LOCK_NB) == 0 && ::fstat(stray, &opened) == 0 && S_ISREG(opened.st_mode) &&
                ::lstat(it->path().c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
                named.st_ino == opened.st_ino)
                ::unlink(it->path().c_str());
            ::close(stray);
        }
    }
}

Replacement::~Replacement() { discard(); }

bool Replacement::fail(std::string why)
{
    cause_ = std::move(why);
    discard();
    return false;
}

void Replacement::discard()
{
    // Only the file this replacement made goes: a name it no longer holds may be another's.
    struct stat named{};
    if (!temporary_.empty() && ::lstat(temporary_.c_str(), &named) == 0 && named.st_dev == device_ &&
        named.st_ino == inode_)
        ::unlink(temporary_.c_str());
    temporary_.clear();
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

bool Replacement::keepMode(mode_t mode)
{
    mode &= 07777;
    if (mode == mode_) return true;
    if (::fchmod(descriptor_, mode) != 0) return fail(systemError(errno));
    mode_ = mode;
    return true;
}

// Makes the temporary file, exclusively, so that no name planted beside the target (a link to
// another file) is ever followed, and locks it while it is written, so that another copy's
// clean-up leaves it alone. What earlier saves to the target left goes first.
bool Replacement::begin()
{
    bool exists = false;
    struct stat status{};
    if (std::string why = refusal(path_, &target_, &exists, &status); !why.empty()) return fail(std::move(why));
    removeStrayTemporaries(path_);
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    // No more open than the file it replaces, so that nobody may open it for reading before it
    // has that file's permissions.
    const mode_t made = exists ? status.st_mode & 0666 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryStem(target_) + std::string(temporaryMark);
        for (std::size_t i = 0; i < randomLetters; ++i) name += letters[pick(random)];
        const fs::path temporary = folderOf(target_) / name;
        descriptor_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, made);
        if (descriptor_ < 0) {
            if (errno == EEXIST) continue;
            return fail(systemError(errno));
        }
        struct stat made{};
        if (::fstat(descriptor_, &made) != 0) {
            const int cause = errno;
            ::unlink(temporary.c_str());
            return fail(systemError(cause));
        }
        temporary_ = temporary;
        device_ = made.st_dev;
        inode_ = made.st_ino;
        mode_ = made.st_mode & 07777;
        // Where the file system gives no locks the file is written unlocked: every clean-up
        // there fails to lock it as well, and so leaves it alone.
        int locked;
        while ((locked = lockFile(descriptor_, LOCK_EX)) != 0 && errno == EINTR) {}
        if (locked != 0 && !noLocksHere(errno)) return fail(systemError(errno));
        // Another copy's clean-up may have taken the file before it was locked.
        if (::fstat(descriptor_, &made) != 0) return fail(systemError(errno));
        if (made.st_nlink == 0) {
            ::close(descriptor_);
            descriptor_ = -1;
            temporary_.clear();
            continue;
        }
        // A new file takes the umask's permissions; one replaced keeps its own.
        return !exists || keepMode(status.st_mode);
    }
    return fail(systemError(EEXIST));
}

bool Replacement::write(std::string_view bytes)
{
    if (failed() || committed_) return false;
    if (descriptor_ < 0 && !begin()) return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write that takes nothing has met a full disk without saying so.
        if (written <= 0) return fail(systemError(written < 0 ? errno : ENOSPC));
        bytes.remove_prefix(std::size_t(written));
        // The disk starts on what is written while the rest is made, so that the sync before
        // the rename finds little left to wait for.
        ::sync_file_range(descriptor_, sent_, written, SYNC_FILE_RANGE_WRITE);
        sent_ += written;
    }
    return true;
}

bool Replacement::commit()
{
    if (!write({})) return false;
    committed_ = true;
    // The rename may reach the disk before the data: only synced data may replace the old file.
    if (syncFile(descriptor_) != 0) return fail(systemError(errno));
    // What stands there may have changed while the text was written. A link turned to another
    // file meanwhile would give that file the permissions of the first.
    fs::path target;
    bool exists = false;
    struct stat status{};
    if (std::string why = refusal(path_, &target, &exists, &status); !why.empty()) return fail(std::move(why));
    if (target.lexically_normal() != target_.lexically_normal())
        return fail("it leads to another file than when the save began");
    // A file put in the target's place meanwhile keeps its own permissions.
    if (exists && !keepMode(status.st_mode)) return false;
    // The lock is held until the temporary file has the target's name.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(systemError(errno));
    temporary_.clear();
    replaced_ = true;
    ::close(descriptor_);
    descriptor_ = -1;
    // The rename reaches the disk with its folder. A folder that may not be read cannot be
    // opened to be synced, and a file system that syncs no folders says EINVAL: neither is a
    // failure of the save.
    const int entries = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entries < 0) return errno == EACCES || fail(systemError(errno));
    const int synced = syncFile(entries);
    const int cause = errno;
    ::close(entries);
    return synced == 0 || cause == EINVAL || fail(systemError(cause));
}

std::string Replacement::message(std::string_view name) const
{
    if (replaced_)
        return std::string(name) + " is written, but may not outlast a crash: its folder could not be synced (" +
               cause_ + ")";
    return "Cannot write " + std::string(name) + ": " + cause_;
}

SystemCallsOverride::SystemCallsOverride(SystemCalls calls) : saved_(std::move(overridden()))
{
    overridden() = std::move(calls);
}

SystemCallsOverride::~SystemCallsOverride() { overridden() = std::move(saved_); }

} // namespace filerules
