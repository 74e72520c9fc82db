#include "core/ini/ini_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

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
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool SjisEqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        if (IsSjisLeadByte(ca) && i + 1 < a.size()) {
            // A double-byte character: both bytes must match exactly.
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
            continue;
        }
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

bool CIniFile::Load(const std::string& path) {
    m_sections.clear();
    const std::string resolved = ResolveMailerPath(path);
    std::error_code ec;
    if (std::filesystem::is_directory(resolved, ec)) {
        return false;  // opens here, but holds no profile
    }
    std::ifstream in(resolved, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return false;
    }
    Parse(content.str());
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
        line = Trim(line);
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            const std::size_t close = SjisFind(name, ']');
            if (close != std::string_view::npos) {
                name = name.substr(0, close);
            }
            m_sections.push_back(Section{std::string(Trim(name)), {}});
            current = &m_sections.back();
            continue;
        }
        if (current == nullptr || line.front() == ';') {
            continue;
        }
        const std::size_t eq = SjisFind(line, '=');
        if (eq == std::string_view::npos) {
            continue;
        }
        current->m_entries.push_back(Entry{std::string(Trim(line.substr(0, eq))),
                                           std::string(Unquote(Trim(line.substr(eq + 1))))});
    }
}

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

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path) {
    CIniFile ini;
    if (!ini.Load(path)) {
        return std::string(defaultValue);
    }
    return ini.GetString(section, key, defaultValue);
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& path) {
    CIniFile ini;
    if (!ini.Load(path)) {
        return {};
    }
    return ini.GetSectionNames();
}

}  // namespace tessora
