#pragma once
/// Paths that come from the mailers' data and settings. Such paths were written on Windows: "\"
/// and "/" both separate folders, and a file named in one letter case may lie on disk in
/// another (folders copied from Windows). Texts are Shift_JIS bytes: a 0x5C byte that is the
/// second byte of a double-byte character is no separator.
///
/// These helpers never change the process's current folder. The ones that look at the disk
/// do it through the IFileSystem they are given.

#include <string>
#include <string_view>
#include <vector>

#include "core/system/file_system.h"

namespace tessora {

/// TRUE when the last character of `path` is "\" or "/" (a double-byte character whose second
/// byte is 0x5C does not count).
bool EndsWithPathSeparator(std::string_view path);

/// `path` with every "\" separator turned into "/", so that it can be opened here. Double-byte
/// characters are kept as they are. A drive letter ("C:") stays as it is and names nothing here.
std::string ToNativePath(std::string_view path);

/// `folder` + "\" + `name`, the "\" left out when `folder` already ends in a separator, given
/// as a native path (ToNativePath). An empty folder gives "\" + name, the root, as the original
/// did; an empty name gives the folder with its separator.
std::string JoinMailerPath(std::string_view folder, std::string_view name);

/// The native form of `path` when that exists as it is written. Otherwise each component is
/// looked up in its folder ignoring the case of ASCII letters (SjisEqualsIgnoreCase); when
/// several entries of one folder match, the least in byte order is taken. A path that cannot be
/// found either way is returned in its native form, so that opening it fails and names it.
/// "." and ".." components are kept as they are; a relative path stays relative.
std::string ResolveMailerPath(IFileSystem& files, std::string_view path);

/// TRUE when `name` matches the wildcard `pattern` ("*" any run of characters, "?" exactly one
/// character, a double-byte character counting as one), ASCII letters compared ignoring case.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

/// The names (not paths) of the entries of `folder` that match `pattern` (MatchesWildcard),
/// files and folders alike, "." and ".." left out, sorted the way the original's file system
/// returned them: by the name with ASCII letters upper-cased, then by the bytes. The folder is
/// found with ResolveMailerPath. FALSE, with the reason in `error` (may be null) and `names`
/// emptied, when the folder cannot be read; an existing folder without matches gives TRUE and
/// no names.
bool ListFolderEntries(IFileSystem& files, std::string_view folder, std::string_view pattern,
                       std::vector<std::string>* names, SystemError* error);

}  // namespace tessora
