/*
 * Turns Al-Mail address text into tree nodes or menu items. A splitter hands over one line at a
 * time, a parser classifies it, and a small fill-state struct acts on the result, so tree and menu
 * differ only in what they do with a group, a separator or an address. The parsed titles and
 * addresses are views into the text, which therefore has to outlive the fill. The file variants
 * read the whole text first and touch the tree or menu only once that has succeeded.
 */
#include "core/mailers/al_mail_address_file.h"

#include <cstddef>
#include <functional>

#include "core/text/sjis.h"

namespace tessora {
namespace {

std::string_view TrimLeadingBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    return text.substr(i);
}

// Drops at most one CR: "a\r\r" keeps its first. A last line that ends in CR without LF loses it
// too, because the splitter sends every line through here.
std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// Hands each line of `text` to `onLine` without its line end (LF, or CR LF); a last line
// without line end counts.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine&& onLine) {
    std::size_t start = 0;
    // The strict comparison keeps a final LF from producing an extra empty line: for "a\n" the
    // next start is 2, the text's size, and the loop ends. Without a final LF, start becomes size
    // + 1, which ends it as well.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        onLine(WithoutCr(text.substr(start, end - start)));
        start = end + 1;
    }
}

// Tree fill state: the current parent; null is the top level.
struct TreeFiller {
    AddressTree& tree;
    const AddressNode* parent;

    void Line(std::string_view line) {
        AlMailAddressLine entry = ParseAlMailAddressLine(line);
        switch (entry.kind) {
            case AlMailAddressLineKind::Group:
                parent = tree.InsertNode(parent, AddressNodeKind::Group, entry.title);
                break;
            case AlMailAddressLineKind::EndGroup:
                // At the top level there is no parent to leave, so a surplus "End group" must be
                // skipped here rather than dereference null.
                if (parent) {
                    parent = parent->GetParent();
                }
                break;
            case AlMailAddressLineKind::Address:
                tree.InsertNode(parent, AddressNodeKind::Address, entry.title, entry.address);
                break;
            case AlMailAddressLineKind::Separator:
            case AlMailAddressLineKind::Ignored:
                break;
        }
    }
};

// Menu fill state: the open groups, innermost last; the menu itself is the bottom and is never
// closed.
struct MenuFiller {
    std::vector<AddressMenu*> open;
    std::vector<std::string>& addresses;
    unsigned int& nextId;

    void Line(std::string_view line) {
        AlMailAddressLine entry = ParseAlMailAddressLine(line);
        // Refers to the menu itself, not to the vector's slot, so it stays usable when the
        // push_back below reallocates `open`.
        AddressMenu& current = *open.back();
        switch (entry.kind) {
            case AlMailAddressLineKind::Group:
                open.push_back(&current.AppendPopup(entry.title));
                break;
            case AlMailAddressLineKind::EndGroup:
                // The bottom entry has to stay, since the next line calls open.back() without
                // checking for an empty vector.
                if (open.size() > 1) {
                    open.pop_back();
                }
                break;
            case AlMailAddressLineKind::Separator:
                current.AppendSeparator();
                break;
            case AlMailAddressLineKind::Address:
                AppendAddressItem(current, addresses, nextId, entry.title, entry.address);
                break;
            case AlMailAddressLineKind::Ignored:
                break;
        }
    }
};

}  // namespace

// The keyword tests come before the colon search, so "Group: x" is a group titled ": x" and not an
// address. Otherwise "Work:  x" gives title "Work" and address "x", while "Work : x" keeps the
// blank in its title "Work ".
AlMailAddressLine ParseAlMailAddressLine(std::string_view line) {
    AlMailAddressLine result;
    std::string_view text = TrimLeadingBlanks(line);
    if (text.empty() || text.front() == '#') {
        return result;
    }
    // Only lines starting with g, e or s can be keywords; the others skip three comparisons.
    const char first = static_cast<char>(text.front() | 0x20);
    // OR with 0x20 maps 'G' (0x47) to 'g' (0x67), so both letter cases pass. This is only a
    // filter: "Grey" passes it too, fails all three prefix tests and ends up as an address.
    const bool keyword = first == 'g' || first == 'e' || first == 's';
    if (keyword && AsciiStartsWithIgnoreCase(text, "GROUP")) {
        result.kind = AlMailAddressLineKind::Group;
        // 5 is the length of "GROUP", which the prefix test has just matched, so the position is
        // in range. A bare "GROUP" gives an empty title.
        result.title = TrimLeadingBlanks(text.substr(5));
        return result;
    }
    if (keyword && AsciiStartsWithIgnoreCase(text, "End group")) {
        result.kind = AlMailAddressLineKind::EndGroup;
        return result;
    }
    if (keyword && AsciiStartsWithIgnoreCase(text, "Separator")) {
        result.kind = AlMailAddressLineKind::Separator;
        return result;
    }
    result.kind = AlMailAddressLineKind::Address;
    // ':' (0x3A) lies below every Shift_JIS trail byte (0x40 and up), so a plain byte search
    // finds the same position as a character-wise one.
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        result.address = text;
    } else {
        result.title = text.substr(0, colon);
        result.address = TrimLeadingBlanks(text.substr(colon + 1));
    }
    return result;
}

void ReadAlMailAddressTextIntoTree(AddressTree& tree, std::string_view text) {
    // Each call starts again at the first top-level node, so a group left open at the end of one
    // text does not take in the entries of the next. A caller that wants a common root must insert
    // it before the first call.
    TreeFiller filler{tree, tree.GetFirstTopLevel()};
    ForEachLine(text, [&](std::string_view line) { filler.Line(line); });
}

void ReadAlMailAddressTextIntoMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                                   unsigned int& nextId, std::string_view text) {
    // `addresses` and `nextId` are bound by reference, so reading several texts one after another
    // continues the same numbering. The stack of open groups is new for each call.
    MenuFiller filler{{&menu}, addresses, nextId};
    ForEachLine(text, [&](std::string_view line) { filler.Line(line); });
}

// Gives callers outside this file the same line splitting as the address readers, without exposing
// the template.
void ForEachAlMailLine(std::string_view text, const std::function<void(std::string_view)>& onLine) {
    ForEachLine(text, onLine);
}

bool ReadAlMailAddressFileText(IFileSystem& files, const std::string& path, std::string& text) {
    text.clear();
    return !path.empty() && files.ReadFile(path, &text, nullptr);
}

bool ReadAlMailAddressFileIntoTree(IFileSystem& files, AddressTree& tree, const std::string& path) {
    std::string text;
    if (!ReadAlMailAddressFileText(files, path, text)) {
        return false;
    }
    ReadAlMailAddressTextIntoTree(tree, text);
    return true;
}

bool ReadAlMailAddressFileIntoMenu(IFileSystem& files, AddressMenu& menu,
                                   std::vector<std::string>& addresses, unsigned int& nextId,
                                   const std::string& path) {
    std::string text;
    if (!ReadAlMailAddressFileText(files, path, text)) {
        return false;
    }
    ReadAlMailAddressTextIntoMenu(menu, addresses, nextId, text);
    return true;
}

}  // namespace tessora
