// Files as the program sees them: exact names, lines, and replacement only once a new file is
// complete. Every reader and writer of the program keeps these rules (the readers' own are in
// astro/datafile.h, which these functions use):
//  - a file is read only when it is a plain file of at most maxDataFileBytes; a byte-order mark
//    at its start is skipped; CR LF, LF and a lone CR each end a line;
//  - text from a file or a field quoted in a message goes through escapeControls;
//  - a file is written only through FileReplacer, by the file rules both programs keep
//    (filerules/filerules.h): a failure before the rename (a full disk, a folder that cannot be
//    written, a failing rename) keeps the old file byte for byte, leaves no temporary file, and
//    gives error() to show in an "ALERT"; nothing is ever written through or over what is no
//    plain file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filerules/filerules.h"

namespace nivora {

// True when a regular file of exactly this name exists (a directory search of its folder, case
// included; where the folder may not be listed, the file itself is asked). An empty name does
// not exist.
bool fileExists(std::string_view name);

// All lines of a text file without their ends (CR LF, LF or a lone CR); nullopt when it is
// missing, no plain file, larger than maxDataFileBytes, unreadable or too large for the memory
// left, with the reason, naming the file, in *whyNot when given. A last line without an end is
// kept; a file ending in a line end has no empty last line; a leading byte-order mark is skipped.
std::optional<std::vector<std::string>> readLines(const std::filesystem::path& path,
                                                  std::string* whyNot = nullptr);

// What stands in a plain file's place, why a link cannot be followed, and the clean-up of what
// killed saves left: the file rules both programs keep (filerules/filerules.h).
using filerules::notAPlainFileButWhat;
using filerules::removeStrayTemporaries;
using filerules::temporaryMark;
using filerules::whyNoLinkFollowed;

// Writes a file's new text and replaces the file with it only when commit() succeeds, so a
// failure midway leaves the old file as it was. Lines are written with CR LF. Text is held
// only up to a block (a settings file is written at once at the commit); beyond that it goes
// to the temporary file as it comes, so that a large file never needs a copy in memory.
class FileReplacer {
public:
    // A replacement never committed leaves no temporary file.
    explicit FileReplacer(std::filesystem::path path) : path_(path), replacement_(std::move(path)) {}
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    void line(std::string_view text);
    void raw(std::string_view text);
    // Replaces the file by the file rules (filerules::Replacement): a target that is a link is
    // written through it, an existing one keeps its permissions, and what is no plain file, may
    // not be written or was turned to another file while the text was written is refused, with
    // the old file untouched and no temporary file left. A save goes on where the file system
    // gives no locks. False on any failure; where only the folder's sync failed the new file
    // stands and error() says so. Called once, when the text is complete.
    bool commit();
    // Why the replacement failed, naming the file and the cause as the system gives it
    // ("Cannot write "x": No space left on device"); empty while nothing failed.
    const std::string& error() const { return error_; }

    // True once the replacement has failed: nothing more is written.
    bool failed() const { return !error_.empty(); }

private:
    bool send(std::string_view bytes);

    std::filesystem::path path_;
    filerules::Replacement replacement_;
    std::string pending_;               // text not yet written
    std::string error_;
};

} // namespace nivora
