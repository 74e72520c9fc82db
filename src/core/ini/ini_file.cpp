/*
 * Reads INI text into a list of sections with their entries and answers lookups from it, ignoring
 * case. Parse keeps sections and entries in file order, duplicates included, and the lookups take
 * the first match. Load fills the object from a file found through ResolveMailerPath. The two free
 * functions load the file afresh on each call, so they see its present contents but cost a read
 * every time.
 */
#include "core/ini/ini_file.h"

#include "core/files/mailer_paths.h"
#include "core/text/sjis.h"

namespace tessora {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view Unquote(std::string_view s) {
    // Removes one pair of equal quotes. The size test keeps a lone quote character from counting
    // as both ends.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

}  // namespace

bool CIniFile::Load(IFileSystem& files, const std::string& path) {
    // Cleared before reading, so a failed load leaves an empty object and not the previous file's
    // sections.
    m_sections.clear();
    std::string content;
    if (!files.ReadFile(ResolveMailerPath(files, path), &content, nullptr)) {
        return false;
    }
    Parse(content);
    return true;
}

void CIniFile::Parse(std::string_view text) {
    m_sections.clear();
    Section* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Trimmed before the tests below, so indented headers, comments and entries are recognised
        // too.
        line = Trim(line);
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            // "]" can be the second byte of a double-byte character, hence the search by
            // character. Without a "]" the rest of the line is the name.
            const std::size_t close = SjisFind(name, ']');
            if (close != std::string_view::npos) {
                name = name.substr(0, close);
            }
            m_sections.push_back(Section{std::string(Trim(name)), {}});
            // Points into the vector, and push_back may move its elements, so it is set again
            // after every new section.
            current = &m_sections.back();
            continue;
        }
        // Entries before the first section header are dropped. A ";" starts a comment only at the
        // beginning of a line: "a=b ; c" has the value "b ; c".
        if (current == nullptr || line.front() == ';') {
            continue;
        }
        const std::size_t eq = SjisFind(line, '=');
        if (eq == std::string_view::npos) {
            continue;
        }
        // The first "=" divides the line, so "a=b=c" gives the key "a" and the value "b=c".
        // Trimming comes before unquoting, so blanks inside the quotes survive.
        current->m_entries.push_back(Entry{std::string(Trim(line.substr(0, eq))),
                                           std::string(Unquote(Trim(line.substr(eq + 1))))});
    }
}

// A repeated section is not merged: keys found only in its second occurrence are not seen. The
// pointer holds until the next Load or Parse.
const CIniFile::Section* CIniFile::FindSection(std::string_view name) const {
    for (const Section& section : m_sections) {
        if (SjisEqualsIgnoreCase(section.m_strName, Trim(name))) {
            return &section;
        }
    }
    return nullptr;
}

const CIniFile::Entry* CIniFile::FindEntry(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return nullptr;
    }
    for (const Entry& entry : found->m_entries) {
        if (SjisEqualsIgnoreCase(entry.m_strKey, Trim(key))) {
            return &entry;
        }
    }
    return nullptr;
}

std::string CIniFile::GetString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const Entry* entry = FindEntry(section, key);
    // The default stands in for a missing key only; a key with nothing after "=" gives an empty
    // string.
    return entry != nullptr ? entry->m_strValue : std::string(defaultValue);
}

bool CIniFile::HasKey(std::string_view section, std::string_view key) const {
    return FindEntry(section, key) != nullptr;
}

std::vector<std::string> CIniFile::GetSectionNames() const {
    std::vector<std::string> names;
    for (const Section& section : m_sections) {
        if (section.m_strName.empty()) {
            continue;
        }
        bool seen = false;
        for (const std::string& name : names) {
            // Repeats are found ignoring case, and the first spelling is kept: "Main" followed by
            // "MAIN" lists "Main" once.
            if (SjisEqualsIgnoreCase(name, section.m_strName)) {
                seen = true;
                break;
            }
        }
        if (!seen) {
            names.push_back(section.m_strName);
        }
    }
    return names;
}

std::string GetPrivateProfileString(IFileSystem& files, std::string_view section,
                                    std::string_view key, std::string_view defaultValue,
                                    const std::string& path) {
    CIniFile ini;
    // A file that cannot be read looks the same to the caller as a missing key.
    if (!ini.Load(files, path)) {
        return std::string(defaultValue);
    }
    return ini.GetString(section, key, defaultValue);
}

std::vector<std::string> GetPrivateProfileSectionNames(IFileSystem& files,
                                                       const std::string& path) {
    CIniFile ini;
    if (!ini.Load(files, path)) {
        return {};
    }
    return ini.GetSectionNames();
}

}  // namespace tessora
