#pragma once
/// A Windows profile (INI) file read the way GetPrivateProfileString reads one, for the mailers'
/// own files (Mailbox.ini, Account.ini, AlMail.prf). Texts are Shift_JIS bytes.
///
/// Reading rules:
/// - Lines end at LF; a CR before the LF (CR LF files) is dropped. Blanks (space, tab) around a
///   section name, a key and a value are trimmed.
/// - "[name]" starts a section; the name runs to the first "]" (searched character by character,
///   so the second byte of a double-byte character never ends it) or to the end of the line.
///   Lines before the first section belong to no section and cannot be read.
/// - "key=value" is a value line; the key runs to the first "=". A value enclosed in one pair of
///   matching quotes ("..." or '...') loses that pair. Lines without "=" (comments beginning
///   with ";" among them) hold no value.
/// - Section and key names compare ignoring the case of ASCII letters; double-byte characters
///   compare exactly. The first occurrence wins: of two sections with one name only the first is
///   searched, and of two equal keys in it only the first counts.
/// - Values are kept whole, however long.

#include <string>
#include <string_view>
#include <vector>

#include "core/system/file_system.h"

namespace tessora {

class CIniFile {
  public:
    /// Reads the file at `path` through `files`, found with ResolveMailerPath ("\" separators,
    /// names in another letter case). FALSE when it cannot be opened or read (a folder
    /// included); the object is then empty (every lookup gives its default, the section list
    /// is empty).
    bool Load(IFileSystem& files, const std::string& path);

    /// Reads the profile from `text` (the whole content of a file), replacing what was held.
    void Parse(std::string_view text);

    /// The value of `key` in `section`, or `defaultValue` when the section or key is missing
    /// (a key present with an empty value gives "").
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue = {}) const;

    /// TRUE when `key` exists in `section` with a value line.
    bool HasKey(std::string_view section, std::string_view key) const;

    /// The names of the sections in file order, each name once (first spelling), empty names
    /// left out.
    std::vector<std::string> GetSectionNames() const;

  private:
    struct Entry {
        std::string m_strKey;
        std::string m_strValue;
    };
    struct Section {
        std::string m_strName;
        std::vector<Entry> m_entries;
    };

    const Section* FindSection(std::string_view name) const;
    const Entry* FindEntry(std::string_view section, std::string_view key) const;

    std::vector<Section> m_sections;
};

/// GetPrivateProfileString for one value: reads `path` (as CIniFile::Load) and returns the value of
/// `key` in `section`, or `defaultValue` when the file cannot be read or holds no such value.
std::string GetPrivateProfileString(IFileSystem& files, std::string_view section,
                                    std::string_view key, std::string_view defaultValue,
                                    const std::string& path);

/// The section names of the profile file at `path` (see CIniFile::GetSectionNames); empty
/// when the file cannot be read.
std::vector<std::string> GetPrivateProfileSectionNames(IFileSystem& files, const std::string& path);

}  // namespace tessora
