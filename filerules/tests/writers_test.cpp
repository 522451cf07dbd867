// One table of file-rule cases, run against both programs' writers. Each case builds a folder,
// saves into it, and compares all the folder holds afterwards with what the rules promise: the
// target replaced whole, its link and its permissions kept; or the save refused by name with
// every entry as it was. Nothing else ever changes and no temporary file is ever left.
#include "converter/conversion.h"
#include "filerules/filerules.h"
#include "filerules/tests/ordinary_user.h"
#include "platform/files.h"
#include "platform/tests/full_disk.h"
#include "platform/tests/named_pipe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Read once; when it is false, cases marked anotherOwner are skipped, because a file the test
// makes would then already belong to the user the save runs as, so it could not be another's.
const bool root = ::geteuid() == 0;

// The system's wording for an error number, as the writers quote it in their messages;
// cause(ELOOP) is what a loop of links must give.
std::string cause(int code) { return std::generic_category().message(code); }

// Reads a whole file as bytes. A file that cannot be opened reads as empty, and does so both
// before and after a save, so the snapshots stay comparable.
std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One entry of a folder: its kind and permissions, a plain file's bytes, a link's target.
struct Entry {
    fs::file_type type;
    fs::perms perms;
    std::string content;
    // Compares all three fields, so a change of mode alone, with the same bytes, counts as a
    // difference.
    bool operator==(const Entry&) const = default;
};

// Found by GoogleTest to print an Entry in a failed comparison. It shows the mode in octal and
// only the first 24 bytes, since nivora's text is 1,200,000 bytes.
void PrintTo(const Entry& e, std::ostream* out)
{
    *out << "{type " << int(e.type) << ", mode " << std::oct << int(e.perms) << std::dec << ", "
         << e.content.size() << " bytes \"" << e.content.substr(0, 24) << "\"}";
}

// All a folder holds, by path below it. Named pipes are never opened.
using Snapshot = std::map<std::string, Entry>;

// Uses symlink_status, so a link is recorded as a link with its target text and is never followed.
// A dangling or looping link therefore throws nothing, and a link to a folder is not walked into.
// A folder that may not be listed is skipped rather than throwing. Keys are paths relative to the
// case folder, such as "real/out.txt".
Snapshot snapshot(const fs::path& folder)
{
    Snapshot all;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied)) {
        const fs::file_status status = entry.symlink_status();
        Entry e{status.type(), status.permissions(), {}};
        if (status.type() == fs::file_type::regular) e.content = bytesOf(entry.path());
        if (status.type() == fs::file_type::symlink) e.content = fs::read_symlink(entry.path()).string();
        all[entry.path().lexically_relative(folder).string()] = e;
    }
    return all;
}

// A case's folder, built by its set-up; what it locks stays locked as long as it lives.
class Folder {
public:
    explicit Folder(fs::path path) : path_(std::move(path)) { fs::create_directories(path_); }
    // Closes the held descriptors first, which releases their locks. It then gives every real
    // folder owner_all again, so that one made with no permissions can be emptied, and uses error
    // codes throughout so that the destructor throws nothing.
    ~Folder()
    {
        for (const int held : held_) ::close(held);
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_, ec))
            if (entry.is_directory(ec) && !entry.is_symlink(ec)) fs::permissions(entry.path(), fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const fs::path& path() const { return path_; }
    // The mode is set after the bytes are written, so modes such as 0444 or none do not stop the
    // writing itself.
    void file(const std::string& name, const std::string& bytes, fs::perms mode = fs::perms(0644))
    {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        fs::permissions(path_ / name, mode);
    }
    void folder(const std::string& name, fs::perms mode = fs::perms(0755))
    {
        fs::create_directory(path_ / name);
        fs::permissions(path_ / name, mode);
    }
    // `to` is stored as given, so a relative target is resolved from the link's own folder.
    void link(const std::string& name, const std::string& to) { fs::create_symlink(to, path_ / name); }
    // Opened with no other end, a named pipe would hold the writer up: the test is ended then.
    void pipe(const std::string& name) { pipes_.push_back(std::make_unique<nivora::NamedPipe>(path_ / name)); }
    // Links name0 → name1 → ... → `to`, `count` in all; the first is the name returned.
    void chain(const std::string& name, int count, const std::string& to)
    {
        // Each link points to the next one and the last points to `to`. With count 3: link0 →
        // link1, link1 → link2, link2 → to. The cases use 40 links, which are followed, and 41,
        // which fail with ELOOP.
        for (int i = 0; i < count; ++i) link(name + std::to_string(i), i + 1 == count ? to : name + std::to_string(i + 1));
    }
    // A temporary file that another save is still writing: its writer holds it locked.
    void liveTemporary(const std::string& name)
    {
        file(name, "live");
        // A read-only descriptor is enough for flock. Held in held_ for the Folder's life, the
        // exclusive lock makes the clean-up's own lock attempt on this file fail, so the file must
        // stay.
        const int held = ::open((path_ / name).c_str(), O_RDONLY | O_CLOEXEC);
        ::flock(held, LOCK_EX);
        held_.push_back(held);
    }
    // Given to the ordinary user the save runs as.
    void own(const std::string& name) const
    {
        // Records a failure but lets the case go on, so the later comparisons still report what
        // happened.
        if (!filerules::giveToNobody(path_ / name)) ADD_FAILURE() << "cannot give away " << name;
    }

private:
    fs::path path_;
    // Descriptors whose locks stand for other running saves; they are closed only in the
    // destructor.
    std::vector<int> held_;
    std::vector<std::unique_ptr<nivora::NamedPipe>> pipes_;
};

// A writer of either program, saving its own text.
struct Writer {
    std::string name;
    std::string text;                                      // what a save writes
    // An empty string for nivora and "." for tarvex; it is appended to every expected message.
    std::string end;                                       // how its messages end
    // Returns the writer's own message on failure, or an empty string when the file was saved.
    std::function<std::string(const fs::path&)> save;      // its message, "" when saved
};

// The inputs tarvex converts. Its expected text comes from the same conversion call, so the test
// does not depend on the output format.
const std::string starPositions =
    "#number  RA(deg)     Dec(deg)\n"
    "UMa0001  165.93196   61.75103\n"
    "UMa0002  165.46032   56.38243\n"
    "#-\n";
const std::string starPairs = "UMa      UMa0001 UMa0002\n#-\n#-\n";

// nivora's is larger than it holds, so that part goes to disk before the commit.
std::vector<Writer> writers(const fs::path& inputs)
{
    std::string settings;
    // Each line is 24 bytes, so the text is 50,000 × 24 = 1,200,000 bytes.
    for (int i = 0; i < 50000; ++i) settings += "a line of new settings\r\n";
    return {
        {"nivora", settings, "",
         [settings](const fs::path& target) {
             nivora::FileReplacer out(target);
             out.raw(settings);
             // commit decides the result; only its failure makes error() the message.
             return out.commit() ? std::string() : out.error();
         }},
        {"tarvex", tarvex::convertConstellationLines(starPositions, starPairs).lineFile, ".",
         [inputs](const fs::path& target) {
             try {
                 // The two inputs and the target are passed together in one call, and a refusal
                 // arrives as ConversionError, whose text is compared whole.
                 tarvex::convertFiles({inputs / "stars.txt", inputs / "pairs.txt", target});
                 return std::string();
             } catch (const tarvex::ConversionError& e) {
                 return std::string(e.what());
             }
         }},
    };
}

std::function<int(int, int)> locksFailWith(int code)
{
    // Fails every lock with `code` set in errno, as flock would. ENOLCK, EOPNOTSUPP and ENOSYS
    // must still let the save through, while EINVAL must refuse it.
    return [code](int, int) {
        errno = code;
        return -1;
    };
}

// A sync that fails with `code` for a folder (or for a file), and syncs the rest.
std::function<int(int)> syncFailsWith(int code, bool forFolders)
{
    return [code, forFolders](int descriptor) {
        struct stat status{};
        // Fails only descriptors whose kind matches forFolders, so the folder's sync can fail
        // while the file's sync works, or the other way round. If fstat fails, the real fsync
        // runs.
        if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode) == forFolders) {
            errno = code;
            return -1;
        }
        return ::fsync(descriptor);
    };
}

// The cause expected whenever what stands at the target no longer matches what the save started
// with.
const std::string changedTarget = "it leads to another file than when the save began";

struct Case {
    const char* name;
    std::function<void(Folder&)> setUp = [](Folder&) {};
    std::string target;                  // below the case's folder
    std::string cause = {};              // why it is refused; empty: saved
    std::string writes = {};             // the file the save replaces, when not the target
    // Names that must be gone afterwards, relative to the case folder; every other entry must
    // stay.
    std::vector<std::string> removed = {};   // what the save's clean-up removes
    // Run from inside the first sync of a plain file, which is the moment the whole text has been
    // written and the commit has not yet begun.
    std::function<void(Folder&)> meanwhile = {};   // done once the text is complete, before the commit
    std::function<int(int, int)> lock = {};
    std::function<int(int)> sync = {};
    bool fullDisk = false;
    bool replaced = false;               // refused only after the new file took the target's place
    bool asNobody = false;
    bool anotherOwner = false;           // meaningful only where root can make a file another's
};

std::vector<Case> fileRuleCases()
{
    const auto privateMode = fs::perms(0600);
    // Removes out.txt first; fs::remove deletes a link itself, not what it leads to. The new thing
    // then takes the name, which is the kind of swap a save must notice before its rename.
    const auto replaceBy = [](std::function<void(Folder&)> make) {
        return [make](Folder& f) {
            fs::remove(f.path() / "out.txt");
            make(f);
        };
    };
    // Each case expects either a save (an empty cause) or a refusal with exactly that cause, and
    // in either case a folder that differs only as the rules allow.
    return {
        // What stands at the target.
        {.name = "a new file", .target = "out.txt"},
        {.name = "a file", .setUp = [](Folder& f) { f.file("out.txt", "old"); }, .target = "out.txt"},
        {.name = "a private file keeps its mode",
         .setUp = [=](Folder& f) { f.file("out.txt", "old", privateMode); },
         .target = "out.txt"},
        {.name = "a link is written through and stays",
         .setUp =
             [](Folder& f) {
                 f.file("real.txt", "old", fs::perms(0640));
                 f.link("out.txt", "real.txt");
             },
         .target = "out.txt",
         .writes = "real.txt"},
        {.name = "a dangling link makes its file",
         .setUp = [](Folder& f) { f.link("out.txt", "made.txt"); },
         .target = "out.txt",
         .writes = "made.txt"},
        {.name = "forty links one after another are followed",
         .setUp =
             [](Folder& f) {
                 f.file("real.txt", "old");
                 f.chain("link", 40, "real.txt");
             },
         .target = "link0",
         .writes = "real.txt"},
        {.name = "forty-one are not",
         .setUp =
             [](Folder& f) {
                 f.file("real.txt", "old");
                 f.chain("link", 41, "real.txt");
             },
         .target = "link0",
         .cause = cause(ELOOP)},
        {.name = "a link to itself",
         .setUp = [](Folder& f) { f.link("out.txt", "out.txt"); },
         .target = "out.txt",
         .cause = cause(ELOOP)},
        {.name = "two links to each other",
         .setUp =
             [](Folder& f) {
                 f.link("out.txt", "back.txt");
                 f.link("back.txt", "out.txt");
             },
         .target = "out.txt",
         .cause = cause(ELOOP)},
        {.name = "a link into a missing folder",
         .setUp = [](Folder& f) { f.link("out.txt", "missing/out.txt"); },
         .target = "out.txt",
         .cause = cause(ENOENT)},
        {.name = "a missing folder", .target = "missing/out.txt", .cause = cause(ENOENT)},
        {.name = "a folder",
         .setUp = [](Folder& f) { f.folder("out.txt"); },
         .target = "out.txt",
         .cause = "it is a folder, not a plain file"},
        {.name = "a named pipe",
         .setUp = [](Folder& f) { f.pipe("out.txt"); },
         .target = "out.txt",
         .cause = "it is a named pipe, not a plain file"},
        {.name = "a link to a named pipe",
         .setUp =
             [](Folder& f) {
                 f.pipe("pipe");
                 f.link("out.txt", "pipe");
             },
         .target = "out.txt",
         .cause = "it is a link to a named pipe, not a plain file"},
        {.name = "a link to a folder",
         .setUp =
             [](Folder& f) {
                 f.folder("sub");
                 f.link("out.txt", "sub");
             },
         .target = "out.txt",
         .cause = "it is a link to a folder, not a plain file"},
        {.name = "a link to a device",
         .setUp = [](Folder& f) { f.link("out.txt", "/dev/null"); },
         .target = "out.txt",
         .cause = "it is a link to a device, not a plain file"},
        {.name = "a read-only file, also for root",
         .setUp = [](Folder& f) { f.file("out.txt", "old", fs::perms(0444)); },
         .target = "out.txt",
         .cause = cause(EACCES)},
        {.name = "a file without any permission",
         .setUp = [](Folder& f) { f.file("out.txt", "old", fs::perms::none); },
         .target = "out.txt",
         .cause = cause(EACCES)},
        {.name = "the longest name a folder holds", .target = std::string(251, 'n') + ".txt"},
        {.name = "a name whose temporary's name is cut", .target = std::string(237, 'n') + ".txt"},
        {.name = "an earlier writer's temporary name, planted as a link",
         .setUp =
             [](Folder& f) {
                 // No removed entry is listed, so both the planted link and victim.txt must stand
                 // unchanged after the save.
                 f.file("victim.txt", "keep me");
                 f.link("out.txt.new~", "victim.txt");
             },
         .target = "out.txt"},

        // What saves killed midway left.
        {.name = "leftovers go; live ones, folders, links and copies stay",
         .setUp =
             [](Folder& f) {
                 f.file("out.txt", "old");
                 // Both carry the mark followed by six letters or digits. The second has the mark
                 // in capitals, and it is removed too, because case is ignored.
                 for (const char* left : {"out.txt.~saving~k1LLed", "out.txt.~SAVING~abc123"}) f.file(left, "half");
                 // Each of these must stay. A backup is no temporary; two names lack the mark; one
                 // has only five characters after the mark; and one belongs to a different target.
                 for (const char* kept : {"out.txt.Backup", ".out.txt.a1b2c3", "out.txt.qKzRtB", "out.txt.~saving~k1LLe",
                                          "other.txt.~saving~k1LLed"})
                     f.file(kept, "a copy");
                 // Locked as a live save would hold it, so it stays even though its name matches
                 // the pattern.
                 f.liveTemporary("out.txt.~saving~LiVe01");
                 f.folder("out.txt.~saving~FoLdEr");
                 f.link("out.txt.~saving~LiNkEd", "out.txt");
             },
         .target = "out.txt",
         .removed = {"out.txt.~saving~k1LLed", "out.txt.~SAVING~abc123"}},
        {.name = "leftovers beside a link's file go too",
         .setUp =
             [](Folder& f) {
                 f.folder("real");
                 f.file("real/out.txt", "old");
                 // Lies beside the file the link leads to, not beside the link, yet it must still
                 // be removed.
                 f.file("real/out.txt.~saving~k1LLed", "half");
                 f.link("out.txt", "real/out.txt");
             },
         .target = "out.txt",
         .writes = "real/out.txt",
         .removed = {"real/out.txt.~saving~k1LLed"}},

        // File systems that give no locks, and calls that fail.
        {.name = "no locks (ENOLCK); a leftover cannot be told from a live save and stays",
         .setUp =
             [=](Folder& f) {
                 // The private mode also checks that the temporary was never more open than 0600
                 // while lock calls fail, because the test's lock wrapper records the mode before
                 // calling the failing lock.
                 f.file("out.txt", "old", privateMode);
                 f.file("out.txt.~saving~k1LLed", "half");
             },
         .target = "out.txt",
         .lock = locksFailWith(ENOLCK)},
        {.name = "no locks (EOPNOTSUPP)",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .lock = locksFailWith(EOPNOTSUPP)},
        {.name = "no locks (ENOSYS)", .target = "out.txt", .lock = locksFailWith(ENOSYS)},
        {.name = "a lock that fails otherwise",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .cause = cause(EINVAL),
         .lock = locksFailWith(EINVAL)},
        {.name = "a full disk",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .cause = cause(EFBIG),
         .fullDisk = true},
        {.name = "a failing sync of the new file",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .cause = cause(EIO),
         .sync = syncFailsWith(EIO, false)},
        {.name = "a failing sync of the folder after the rename",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .cause = cause(EIO),
         .sync = syncFailsWith(EIO, true),
         .replaced = true},
        {.name = "a file system that syncs no folders",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .sync = syncFailsWith(EINVAL, true)},

        // What stands at the target changed while the text was written.
        {.name = "a link turned to a private file",
         .setUp =
             [=](Folder& f) {
                 f.folder("A");
                 f.folder("B");
                 f.file("A/a.txt", "a");
                 f.file("B/b.txt", "private", privateMode);
                 f.link("out.txt", "A/a.txt");
             },
         .target = "out.txt",
         .cause = changedTarget,
         .meanwhile = replaceBy([](Folder& f) { f.link("out.txt", "B/b.txt"); })},
        {.name = "a file turned into a link",
         .setUp =
             [=](Folder& f) {
                 f.file("out.txt", "old");
                 f.file("private.txt", "private", privateMode);
             },
         .target = "out.txt",
         .cause = changedTarget,
         .meanwhile = replaceBy([](Folder& f) { f.link("out.txt", "private.txt"); })},
        {.name = "a link turned into a file",
         .setUp =
             [](Folder& f) {
                 f.file("real.txt", "old");
                 f.link("out.txt", "real.txt");
             },
         .target = "out.txt",
         .cause = changedTarget,
         .meanwhile = replaceBy([=](Folder& f) { f.file("out.txt", "private", privateMode); })},
        {.name = "a named pipe put in its place",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .cause = "it is a named pipe, not a plain file",
         .meanwhile = replaceBy([](Folder& f) { f.pipe("out.txt"); })},
        {.name = "a folder put in its place",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .cause = "it is a folder, not a plain file",
         .meanwhile = replaceBy([](Folder& f) { f.folder("out.txt"); })},
        {.name = "made read-only",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .cause = cause(EACCES),
         .meanwhile = [](Folder& f) { fs::permissions(f.path() / "out.txt", fs::perms(0444)); }},
        {.name = "replaced by a private file, which keeps its mode",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .meanwhile = replaceBy([=](Folder& f) { f.file("out.txt", "private", privateMode); })},
        {.name = "made private",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .meanwhile = [=](Folder& f) { fs::permissions(f.path() / "out.txt", privateMode); }},

        // As an ordinary user.
        {.name = "one's own file",
         .setUp =
             [](Folder& f) {
                 f.file("out.txt", "old");
                 f.own("out.txt");
             },
         .target = "out.txt",
         .asNobody = true},
        {.name = "another's file",
         .setUp = [](Folder& f) { f.file("out.txt", "old"); },
         .target = "out.txt",
         .cause = cause(EACCES),
         .asNobody = true,
         .anotherOwner = true},
        {.name = "a link into a folder that may not be entered",
         .setUp =
             [](Folder& f) {
                 // Even its owner cannot enter a folder with no permissions, so following the link
                 // fails with EACCES for nobody.
                 f.folder("locked", fs::perms::none);
                 f.own("locked");
                 f.link("out.txt", "locked/out.txt");
             },
         .target = "out.txt",
         .cause = cause(EACCES),
         .asNobody = true},
        {.name = "a folder that may be written and entered but not listed; a leftover there stays",
         .setUp =
             [=](Folder& f) {
                 f.folder("wx");
                 f.file("wx/out.txt", "old", privateMode);
                 f.file("wx/out.txt.~saving~k1LLed", "half");
                 for (const char* mine : {"wx", "wx/out.txt", "wx/out.txt.~saving~k1LLed"}) f.own(mine);
                 // Mode 0300 is set last, after the files are made. It lets the owner create and
                 // rename entries but not list them, so the clean-up cannot find the leftover,
                 // which is why nothing is listed in removed.
                 fs::permissions(f.path() / "wx", fs::perms(0300));
             },
         .target = "wx/out.txt",
         .asNobody = true},
    };
}

// Every case against both writers: the message, and all the folder holds afterwards.
TEST(FileRules, BothWritersReplaceWholeOrRefuseByNameAndChangeNothingElse)
{
    // The process id keeps simultaneous runs from sharing a folder.
    const fs::path base = fs::temp_directory_path() / ("filerules-" + std::to_string(::getpid()));
    // Lets nobody reach the case folders, which lie below the system's temporary folder.
    filerules::letEveryonePassTo(base);
    Folder inputs(base / "inputs");
    inputs.file("stars.txt", starPositions);
    inputs.file("pairs.txt", starPairs);
    // umask can only be read by setting it, so it is set to 0 and then restored. With a mask of
    // 022, a new file is expected with 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const fs::perms newMode = fs::perms(0666 & ~mask);
    const std::vector<Case> cases = fileRuleCases();
    for (const Writer& writer : writers(inputs.path())) {
        for (std::size_t index = 0; index < cases.size(); ++index) {
            const Case& c = cases[index];
            if (c.anotherOwner && !root) continue;
            SCOPED_TRACE(writer.name + ": " + c.name);
            // Each writer and case gets its own folder, such as "nivora3", so no case sees
            // another's leftovers.
            Folder f(base / (writer.name + std::to_string(index)));
            // The case folder itself goes to nobody, so that an ordinary user may create the
            // temporary beside the target.
            if (c.asNobody) f.own(".");
            c.setUp(f);
            const Snapshot before = snapshot(f.path());

            std::optional<Snapshot> changed;
            std::optional<fs::perms> madeWith;   // the temporary file's permissions as it was made
            const auto lock = [&](int descriptor, int operation) {
                struct stat status{};
                // The first lock taken without LOCK_NB is read as the one on the new temporary
                // file, and its mode as made is kept. Later lock calls and non-blocking ones are
                // not recorded.
                if (!(operation & LOCK_NB) && !madeWith && ::fstat(descriptor, &status) == 0)
                    madeWith = fs::perms(status.st_mode & 07777);
                return c.lock ? c.lock(descriptor, operation) : ::flock(descriptor, operation);
            };
            filerules::SystemCallsOverride calls({lock, [&](int descriptor) {
                struct stat status{};
                // Acts only on the first sync of a plain file, so the folder's sync cannot trigger
                // the change. The snapshot taken right afterwards is what a refused save must
                // leave standing.
                if (c.meanwhile && !changed && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
                    c.meanwhile(f);
                    changed = snapshot(f.path());
                    // Drops the save's own temporary from that snapshot, because it must be gone
                    // afterwards. A marked name that already existed before the save stays, since
                    // it is a leftover the case judges.
                    std::erase_if(*changed, [&](const auto& entry) {
                        return entry.first.find(filerules::temporaryMark) != std::string::npos &&
                               !before.contains(entry.first);
                    });
                }
                return c.sync ? c.sync(descriptor) : ::fsync(descriptor);
            }});
            const fs::path target = f.path() / c.target;
            std::string said;
            {
                // The FullDisk object lives only while the save runs, so the folder is examined
                // with the disk restored.
                std::optional<nivora::FullDisk> full;
                if (c.fullDisk) full.emplace(0);
                said = c.asNobody ? filerules::asNobody([&] { return writer.save(target); }) : writer.save(target);
            }

            // The target is quoted in double quotes, as the writers quote it.
            const std::string name = "\"" + target.string() + "\"";
            // Three forms are possible. An empty message means saved. A replaced case tells that
            // the file is written but its folder was not synced. Otherwise the message is "Cannot
            // write" with the cause; for tarvex and a folder at the target, that gives "Cannot
            // write \"…/out.txt\": it is a folder, not a plain file.".
            EXPECT_EQ(said, c.cause.empty() ? ""
                            : c.replaced
                                ? name + " is written, but may not outlast a crash: its folder could not be synced (" +
                                      c.cause + ")" + writer.end
                                : "Cannot write " + name + ": " + c.cause + writer.end);
            // Proves the sync hook was reached with a plain file whenever a case has a meanwhile
            // step, and never otherwise.
            EXPECT_EQ(bool(changed), bool(c.meanwhile));
            const std::string writes = c.writes.empty() ? c.target : c.writes;
            // Never more open than the file it replaces, not even for a moment.
            if (const auto old = before.find(writes); madeWith && old != before.end()) {
                // Any permission bit the temporary had that the old file lacked is a failure. For
                // example, an old mode of 0600 against a temporary made 0644 leaves 0044. New
                // files are not checked this way.
                EXPECT_EQ(*madeWith & ~old->second.perms, fs::perms::none);
            }
            // Starts from the state after the meanwhile change, so a refusal must leave that
            // change intact, and a save must write over it.
            Snapshot expected = changed ? *changed : before;
            // erase returning 1 also proves that each named leftover was present before the save.
            for (const std::string& gone : c.removed) EXPECT_EQ(expected.erase(gone), 1u) << gone;
            if (c.cause.empty() || c.replaced) {
                const auto old = expected.find(writes);
                // The written file must be plain and hold the writer's text, with the mode it had
                // just before the commit; in "replaced by a private file" that is 0600 from the
                // changed snapshot. A file that did not exist takes the umask's mode.
                expected[writes] = {fs::file_type::regular, old == expected.end() ? newMode : old->second.perms,
                                    writer.text};
            }
            // Compares every entry, so any stray temporary, touched link, or changed mode anywhere
            // in the folder fails the case.
            EXPECT_EQ(snapshot(f.path()), expected);
        }
    }
}

} // namespace
