// The rules by which nivora and tarvex replace a file, in one place: both writers keep them
// through Replacement, so that no file system and no change made while a file is written lets
// one program keep a person's file where the other would lose it. Standard library and POSIX
// only (no Qt); it holds no state but one replacement's (and a test's stand-in calls), so the
// two programs still share nothing at run time. The causes in messages come from here; each
// program quotes its file names itself.
//  - nothing is written through or over what is no plain file, nor over a file without write
//    permission (also for root), nor through a link that cannot be followed;
//  - the new text goes to a temporary file beside the target, made exclusively, locked while it
//    is written where the file system gives locks, synced, and renamed over the target only when
//    the target is still the file the save began with; the folder is synced after the rename,
//    and a failure there is reported too;
//  - a failure at any point before the rename keeps the old file byte for byte and leaves no
//    temporary file;
//  - the file replaced keeps its permissions, and the temporary file has them while it is
//    written, so that a private file's text is never open to others; a new file takes the
//    umask's.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace filerules {

// What stands in a plain file's place, as a person knows it: "a folder", "a named pipe", "a
// device", "a socket", or "no plain file" for anything else.
std::string kindName(mode_t mode);

// What stands at `path` in place of a plain file, its links followed: kindName's words, or "a
// link to" one of them. Empty for a plain file, a link to one, and for nothing at all (a missing
// file, a dangling link). Never opens what it finds, so a named pipe cannot hold it up.
std::string notAPlainFileButWhat(const std::filesystem::path& path);

// Why the link at `path` cannot be followed, as the system says it ("Too many levels of
// symbolic links" for a loop or a chain longer than the system follows, "Permission denied" for
// a link into a folder that may not be entered); empty where it can, where `path` is no link,
// and for a dangling link.
std::string whyNoLinkFollowed(const std::filesystem::path& path);

// Removes what a replacement killed midway may have left beside `path` (or beside the file it
// links to): plain files named as only its temporaries are, the target's name (its first 240
// bytes where it is longer) followed by temporaryMark and six letters or digits
// ("nivora.ini.~saving~qKz4tB"), whatever the case of their letters. A temporary file that
// another running replacement still writes (and so holds locked) stays, and so does every one
// where the file system gives no locks. A person's copy ("nivora.ini.Backup") is never touched.
inline constexpr std::string_view temporaryMark = ".~saving~";
void removeStrayTemporaries(const std::filesystem::path& path);

// Replaces the file at `path` with the text written to it, only when commit() succeeds. A target
// that is a link is written through it (the link stays).
class Replacement {
public:
    explicit Replacement(std::filesystem::path path) : path_(std::move(path)) {}
    ~Replacement();   // one never committed leaves no temporary file
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Sends bytes to the temporary file, making it first (after removing what earlier
    // replacements of the target left). False once anything failed.
    bool write(std::string_view bytes);
    // Syncs the temporary file, checks the target again, renames the file over it and syncs the
    // folder. False on any failure; only a failure to sync the folder comes after the target was
    // replaced (replaced() tells). Called once, when the text is complete.
    bool commit();

    bool failed() const { return !cause_.empty(); }
    // Why it failed, as the system names it ("No space left on device", "it is a folder, not a
    // plain file"); empty while nothing failed.
    const std::string& cause() const { return cause_; }
    // True when the new file already stands in the target's place, though the failure means it
    // may not outlast a crash.
    bool replaced() const { return replaced_; }
    // The failure in one line for a person, with `name` the target as the program quotes it:
    // "Cannot write <name>: <cause>", or, once replaced, that the file is written but its folder
    // could not be synced.
    std::string message(std::string_view name) const;

private:
    bool begin();
    bool keepMode(mode_t mode);
    bool fail(std::string why);
    void discard();

    std::filesystem::path path_;
    std::filesystem::path target_;      // path_ with its links followed when the save began
    std::filesystem::path temporary_;
    std::string cause_;
    int descriptor_ = -1;               // the temporary file's, while it is open
    dev_t device_ = 0;                  // the temporary file's identity
    ino_t inode_ = 0;
    mode_t mode_ = 0;                   // its permissions
    off_t sent_ = 0;                    // bytes written to it
    bool committed_ = false;
    bool replaced_ = false;
};

// The calls by which a replacement and the clean-up lock and sync, so that a test can stand in
// for a file system that refuses locks or fails to sync, or act at the moment the text is
// complete (the first sync). While an override lives, every replacement in the process uses
// its calls; a call left empty is the system's.
struct SystemCalls {
    std::function<int(int descriptor, int operation)> lock;   // as flock
    std::function<int(int descriptor)> sync;                  // as fsync
};
class SystemCallsOverride {
public:
    explicit SystemCallsOverride(SystemCalls calls);
    ~SystemCallsOverride();
    SystemCallsOverride(const SystemCallsOverride&) = delete;
    SystemCallsOverride& operator=(const SystemCallsOverride&) = delete;

private:
    SystemCalls saved_;
};

} // namespace filerules
