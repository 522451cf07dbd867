/*
 * Both functions keep a settings file's one-value-a-line layout. writeSettingsFile checks each
 * line with staysOnOneLine, puts the file's own text back in place of a line that would break, or
 * refuses to write, then passes the lines to a FileReplacer. chooseFileToKeep refuses a chosen
 * name that would break its line.
 */
#include "options/settings_lines.h"

#include "astro/datafile.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms.h"

namespace nivora {

namespace {

std::string inQuotes(std::string_view text) { return "\"" + escapeControls(text) + "\""; }

} // namespace

bool writeSettingsFile(Ui& ui, const std::filesystem::path& file, std::vector<std::string> lines)
{
    std::vector<size_t> broken;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!staysOnOneLine(lines[i])) broken.push_back(i);
    if (!broken.empty()) {
        // The value the file holds on such a line is the person's earlier one, and the layout stays.
        const auto held = readLines(file);
        // broken is ascending, so back() is the highest index. Example: broken {2, 5} with a
        // 4-line file gives 5 < 4, false, and nothing is written.
        const bool keep = held && broken.back() < held->size();
        std::string list;
        for (size_t k = 0; k < broken.size(); ++k)
            list += (k == 0 ? "" : k + 1 == broken.size() ? " and " : ", ") + inQuotes(lines[broken[k]]) +
                    " on line " + std::to_string(broken[k] + 1);
        const bool one = broken.size() == 1;
        ui.alert("Cannot keep " + list + " of " + inQuotes(file.string()) +
                 ": a line break would move every later line. " +
                 (!keep ? "The file is not written."
                  : one ? "The line keeps what the file held."
                        : "These lines keep what the file held."));
        if (!keep) return false;
        for (size_t i : broken) lines[i] = (*held)[i];
    }
    FileReplacer out(file);
    for (const std::string& line : lines) out.line(line);
    // Only a successful commit replaces the file.
    if (out.commit()) return true;
    ui.alert(out.error());
    return false;
}

std::optional<std::string> chooseFileToKeep(Ui& ui, std::string_view title, std::string_view initialName,
                                            std::string_view filter)
{
    auto chosen = ui.dialogs().openFile(title, initialName, filter);
    // An empty result from a cancelled dialog is returned unchanged without an alert.
    if (chosen && !staysOnOneLine(*chosen)) {
        ui.alert("The file name " + inQuotes(*chosen) +
                 " holds a line break, which no line of the settings files can keep: the earlier choice stays.");
        return std::nullopt;
    }
    return chosen;
}

} // namespace nivora
