#pragma once
/// Reader of Al-Mail's address file format (Al-Mail16 and Al-Mail32 share it): Shift_JIS text,
/// one entry per line. After leading blanks (spaces, tabs) are removed, a line is tested in
/// this order:
///   empty                                  ignored
///   "#" first                              comment, ignored
///   "GROUP" first, any letter case         a group starts; title = the rest, leading blanks off
///   "End group" first, any letter case     the innermost open group ends
///   "Separator" first, any letter case     a separator (menus only; trees ignore it)
///   anything else                          an address: title = text before the first ":" (not
///                                          trimmed), address = text after it, leading blanks
///                                          off; without ":" the title is empty and the whole
///                                          line is the address
/// So an address whose title begins with the letters "group" is read as a group. Lines end at
/// LF; a CR before the LF is dropped. Groups nest to any depth.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/system/file_system.h"

namespace tessora {

enum class AlMailAddressLineKind { Ignored, Group, EndGroup, Separator, Address };

/// One classified line. `title` is the group's or address's title, `address` the address text.
struct AlMailAddressLine {
    AlMailAddressLineKind kind = AlMailAddressLineKind::Ignored;
    std::string_view title;
    std::string_view address;
};

/// Classifies one line (without its line end). The views point into `line`.
AlMailAddressLine ParseAlMailAddressLine(std::string_view line);

/// Adds the entries of an address text to the tree. The current parent starts as the tree's
/// first top-level node (the top level itself when the tree is empty); a group becomes the
/// current parent, "End group" makes the current parent's parent current, so surplus
/// "End group" lines send the following entries to the top level.
void ReadAlMailAddressTextIntoTree(AddressTree& tree, std::string_view text);

/// Adds the entries of an address text to the menu: addresses as items with IDs from `nextId`
/// and their texts appended to `addresses` (AppendAddressItem: items past the insertion range
/// are left out), separators, groups as popups filled up to their "End group" or the end of the
/// text. An "End group" outside every group is ignored.
void ReadAlMailAddressTextIntoMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                                   unsigned int& nextId, std::string_view text);

/// Calls `onLine` for every line of `text` without its line end (LF; a CR before it is dropped),
/// the way the address readers split a file: a last line without line end counts, an empty
/// text has no lines.
void ForEachAlMailLine(std::string_view text, const std::function<void(std::string_view)>& onLine);

/// Reads the whole file at `path` (exactly that path) through `files` into `text`. FALSE when
/// it cannot be opened or read, or names a folder; `text` is then empty.
bool ReadAlMailAddressFileText(IFileSystem& files, const std::string& path, std::string& text);

/// The text readers on the file at `path`. FALSE, with nothing added, when the file cannot be
/// read (ReadAlMailAddressFileText); TRUE otherwise, also for an empty file.
bool ReadAlMailAddressFileIntoTree(IFileSystem& files, AddressTree& tree, const std::string& path);
bool ReadAlMailAddressFileIntoMenu(IFileSystem& files, AddressMenu& menu,
                                   std::vector<std::string>& addresses, unsigned int& nextId,
                                   const std::string& path);

}  // namespace tessora
