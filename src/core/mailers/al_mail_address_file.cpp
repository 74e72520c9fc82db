#include "core/mailers/al_mail_address_file.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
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

// Calls `onLine` for every line of `text` without its line end (LF, or CR LF).
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine&& onLine) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        onLine(line);
        start = next;
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

AlMailAddressLine ParseAlMailAddressLine(std::string_view line) {
    AlMailAddressLine result;
    std::string_view text = TrimLeadingBlanks(line);
    if (text.empty() || text.front() == '#') {
        return result;
    }
    if (AsciiStartsWithIgnoreCase(text, "GROUP")) {
        result.kind = AlMailAddressLineKind::Group;
        result.title = TrimLeadingBlanks(text.substr(5));
        return result;
    }
    if (AsciiStartsWithIgnoreCase(text, "End group")) {
        result.kind = AlMailAddressLineKind::EndGroup;
        return result;
    }
    if (AsciiStartsWithIgnoreCase(text, "Separator")) {
        result.kind = AlMailAddressLineKind::Separator;
        return result;
    }
    result.kind = AlMailAddressLineKind::Address;
    std::size_t colon = SjisFind(text, ':');
    if (colon == std::string_view::npos) {
        result.address = text;
    } else {
        result.title = text.substr(0, colon);
        result.address = TrimLeadingBlanks(text.substr(colon + 1));
    }
    return result;
}

void ReadAlMailAddressTextIntoTree(AddressTree& tree, std::string_view text) {
    const AddressNode* parent = tree.GetFirstTopLevel();
    ForEachLine(text, [&](std::string_view line) {
        AlMailAddressLine entry = ParseAlMailAddressLine(line);
        switch (entry.kind) {
            case AlMailAddressLineKind::Group:
                parent = tree.InsertNode(parent, AddressNodeKind::Group, std::string(entry.title));
                break;
            case AlMailAddressLineKind::EndGroup:
                if (parent) {
                    parent = parent->GetParent();
                }
                break;
            case AlMailAddressLineKind::Address:
                tree.InsertNode(parent, AddressNodeKind::Address, std::string(entry.title),
                                std::string(entry.address));
                break;
            case AlMailAddressLineKind::Separator:
            case AlMailAddressLineKind::Ignored:
                break;
        }
    });
}

void ReadAlMailAddressTextIntoMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                                   unsigned int& nextId, std::string_view text) {
    // The open groups, innermost last; the menu itself is the bottom and is never closed.
    std::vector<AddressMenu*> open{&menu};
    ForEachLine(text, [&](std::string_view line) {
        AlMailAddressLine entry = ParseAlMailAddressLine(line);
        AddressMenu& current = *open.back();
        switch (entry.kind) {
            case AlMailAddressLineKind::Group:
                open.push_back(&current.AppendPopup(std::string(entry.title)));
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
                AppendAddressItem(current, addresses, nextId, std::string(entry.title),
                                  std::string(entry.address));
                break;
            case AlMailAddressLineKind::Ignored:
                break;
        }
    });
}

bool ReadAlMailAddressFileText(const std::string& path, std::string& text) {
    text.clear();
    // A folder opens for reading on some systems; it is no address file.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    auto size = std::filesystem::file_size(path, error);
    if (!error) {
        text.reserve(static_cast<std::size_t>(size));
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
    std::string text;
    if (!ReadAlMailAddressFileText(path, text)) {
        return false;
    }
    ReadAlMailAddressTextIntoTree(tree, text);
    return true;
}

bool ReadAlMailAddressFileIntoMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                                   unsigned int& nextId, const std::string& path) {
    std::string text;
    if (!ReadAlMailAddressFileText(path, text)) {
        return false;
    }
    ReadAlMailAddressTextIntoMenu(menu, addresses, nextId, text);
    return true;
}

}  // namespace tessora
