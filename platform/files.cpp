#include "platform/files.h"

#include <new>
#include <system_error>
#include <vector>

#include "astro/datafile.h"

namespace nivora {

namespace fs = std::filesystem;

bool fileExists(std::string_view name)
{
    if (name.empty()) return false;
    const fs::path path{std::string(name)};
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string leaf = path.filename().string();
    if (leaf.empty()) return false;
    // A directory search, so the name must match exactly, case included.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string() != leaf) continue;
        std::error_code kindError;
        return it->is_regular_file(kindError);   // follows a link; a dangling one is absent
    }
    if (!ec) return false;
    // Where the search cannot look (a folder that may be entered but not listed, mode -wx), the
    // file itself is asked.
    std::error_code kindError;
    return fs::is_regular_file(path, kindError);
}

std::optional<std::vector<std::string>> readLines(const fs::path& path, std::string* whyNot)
{
    try {
        const std::string text = readWholeFile(path);
        std::vector<std::string> lines;
        LineReader reader(text);
        for (std::string_view line; reader.next(line);) lines.emplace_back(line);
        return lines;
    } catch (const DataFileError& error) {
        if (whyNot) *whyNot = error.what();
    } catch (const std::bad_alloc&) {
        if (whyNot) *whyNot = DataFileError(path, 0, std::string(outOfMemoryText)).what();
    }
    return std::nullopt;
}

namespace {

// Text is held up to this much before it goes to the temporary file.
constexpr std::size_t heldBytes = std::size_t{1} << 20;

} // namespace

void FileReplacer::line(std::string_view text)
{
    raw(text);
    raw("\r\n");
}

void FileReplacer::raw(std::string_view text)
{
    if (!error_.empty()) return;
    if (pending_.size() + text.size() > heldBytes) {
        if (!send(pending_)) return;
        pending_.clear();
        if (text.size() >= heldBytes) {
            send(text);
            return;
        }
    }
    pending_ += text;
}

bool FileReplacer::send(std::string_view bytes)
{
    if (replacement_.write(bytes)) return true;
    error_ = replacement_.message("\"" + escapeControls(path_.string()) + "\"");
    return false;
}

bool FileReplacer::commit()
{
    if (!error_.empty() || !send(pending_)) return false;
    pending_.clear();
    if (replacement_.commit()) return true;
    error_ = replacement_.message("\"" + escapeControls(path_.string()) + "\"");
    return false;
}

} // namespace nivora
