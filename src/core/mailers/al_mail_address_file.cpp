#include "core/mailers/al_mail_address_file.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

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

std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// Splits text that arrives in blocks into lines without their line ends (LF, or CR LF) and
// hands each to `onLine`; a line that runs past a block is gathered first, so a file can be read
// in blocks and a text in one piece by the same rules.
template <typename OnLine>
class LineSplitter {
  public:
    explicit LineSplitter(OnLine& onLine) : m_onLine(onLine) {}

    void Feed(std::string_view block) {
        std::size_t start = 0;
        for (std::size_t end = block.find('\n'); end != std::string_view::npos;
             end = block.find('\n', start)) {
            const std::string_view piece = block.substr(start, end - start);
            if (m_carry.empty()) {
                m_onLine(WithoutCr(piece));
            } else {
                m_carry.append(piece);
                m_onLine(WithoutCr(m_carry));
                m_carry.clear();
            }
            start = end + 1;
        }
        m_carry.append(block.substr(start));
    }

    // The last line, when the text does not end with a line end.
    void Finish() {
        if (!m_carry.empty()) {
            m_onLine(WithoutCr(m_carry));
            m_carry.clear();
        }
    }

  private:
    OnLine& m_onLine;
    std::string m_carry;
};

template <typename OnLine>
void ForEachLine(std::string_view text, OnLine&& onLine) {
    LineSplitter<OnLine> splitter(onLine);
    splitter.Feed(text);
    splitter.Finish();
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenAddressFile(const std::string& path) {
    // A folder opens for reading on some systems; it is no address file.
    std::error_code error;
    if (path.empty() || std::filesystem::is_directory(path, error)) {
        return nullptr;
    }
    return FilePtr(std::fopen(path.c_str(), "rb"));
}

// Calls `onLine` for every line of the file, read in blocks so that a large file needs neither
// one large allocation nor a copy per line. A read error ends the file there.
template <typename OnLine>
void ForEachLineOfFile(std::FILE* file, OnLine&& onLine) {
    LineSplitter<OnLine> splitter(onLine);
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        splitter.Feed(std::string_view(buffer, got));
    }
    splitter.Finish();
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
        AddressMenu& current = *open.back();
        switch (entry.kind) {
            case AlMailAddressLineKind::Group:
                open.push_back(&current.AppendPopup(entry.title));
                break;
            case AlMailAddressLineKind::EndGroup:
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

AlMailAddressLine ParseAlMailAddressLine(std::string_view line) {
    AlMailAddressLine result;
    std::string_view text = TrimLeadingBlanks(line);
    if (text.empty() || text.front() == '#') {
        return result;
    }
    // Only lines starting with g, e or s can be keywords; the others skip three comparisons.
    const char first = static_cast<char>(text.front() | 0x20);
    const bool keyword = first == 'g' || first == 'e' || first == 's';
    if (keyword && AsciiStartsWithIgnoreCase(text, "GROUP")) {
        result.kind = AlMailAddressLineKind::Group;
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
    TreeFiller filler{tree, tree.GetFirstTopLevel()};
    ForEachLine(text, [&](std::string_view line) { filler.Line(line); });
}

void ReadAlMailAddressTextIntoMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                                   unsigned int& nextId, std::string_view text) {
    MenuFiller filler{{&menu}, addresses, nextId};
    ForEachLine(text, [&](std::string_view line) { filler.Line(line); });
}

void ForEachAlMailLine(std::string_view text, const std::function<void(std::string_view)>& onLine) {
    ForEachLine(text, onLine);
}

bool ReadAlMailAddressFileText(const std::string& path, std::string& text) {
    text.clear();
    FilePtr file = OpenAddressFile(path);
    if (!file) {
        return false;
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, got);
    }
    if (std::ferror(file.get())) {
        text.clear();
        return false;
    }
    return true;
}

bool ReadAlMailAddressFileIntoTree(AddressTree& tree, const std::string& path) {
    FilePtr file = OpenAddressFile(path);
    if (!file) {
        return false;
    }
    TreeFiller filler{tree, tree.GetFirstTopLevel()};
    ForEachLineOfFile(file.get(), [&](std::string_view line) { filler.Line(line); });
    return true;
}

bool ReadAlMailAddressFileIntoMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                                   unsigned int& nextId, const std::string& path) {
    FilePtr file = OpenAddressFile(path);
    if (!file) {
        return false;
    }
    MenuFiller filler{{&menu}, addresses, nextId};
    ForEachLineOfFile(file.get(), [&](std::string_view line) { filler.Line(line); });
    return true;
}

}  // namespace tessora
