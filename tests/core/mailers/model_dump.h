#pragma once
// Compact text forms of the address models, so tests can compare whole structures:
//   tree: top-level nodes joined by " | "; the root as "Root[...]", a group as "G:title[...]",
//         an address as "title=address"; children joined by ", ".
//   menu: items joined by ", "; a command as "title#id", a separator as "---", a popup as
//         "title[...]".

#include <string>

#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"

namespace tessora::testing {

inline std::string DumpNodes(const AddressNode* first, const char* joiner) {
    std::string out;
    for (const AddressNode* node = first; node; node = node->GetNextSibling()) {
        if (!out.empty()) {
            out += joiner;
        }
        switch (node->kind) {
            case AddressNodeKind::Root:
                out += "Root[" + DumpNodes(node->GetFirstChild(), ", ") + "]";
                break;
            case AddressNodeKind::Group:
                out += "G:" + node->title + "[" + DumpNodes(node->GetFirstChild(), ", ") + "]";
                break;
            case AddressNodeKind::Address:
                out += node->title + "=" + node->address;
                break;
        }
    }
    return out;
}

inline std::string DumpTree(const AddressTree& tree) {
    return DumpNodes(tree.GetFirstTopLevel(), " | ");
}

inline std::string DumpMenu(const AddressMenu& menu) {
    std::string out;
    for (const AddressMenuItem& item : menu.GetItems()) {
        if (!out.empty()) {
            out += ", ";
        }
        switch (item.kind) {
            case AddressMenuItemKind::Command:
                out += item.title + "#" + std::to_string(item.id);
                break;
            case AddressMenuItemKind::Separator:
                out += "---";
                break;
            case AddressMenuItemKind::Popup:
                out += item.title + "[" + DumpMenu(*item.submenu) + "]";
                break;
        }
    }
    return out;
}

}  // namespace tessora::testing
