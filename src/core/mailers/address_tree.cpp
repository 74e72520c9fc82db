#include "core/mailers/address_tree.h"

#include <utility>

namespace tessora {

int AddressNode::GetImage() const {
    switch (kind) {
        case AddressNodeKind::Root:
            return kAddressImageRoot;
        case AddressNodeKind::Group:
            return kAddressImageGroup;
        case AddressNodeKind::Address:
            break;
    }
    return kAddressImageAddress;
}

std::vector<const AddressNode*> AddressNode::GetChildren() const {
    std::vector<const AddressNode*> children;
    children.reserve(m_nChildren);
    for (const AddressNode* child = m_pFirstChild; child; child = child->m_pNextSibling) {
        children.push_back(child);
    }
    return children;
}

AddressTree::AddressTree(AddressTree&& other) noexcept
    : m_nodes(std::move(other.m_nodes)),
      m_pFirst(std::exchange(other.m_pFirst, nullptr)),
      m_pLast(std::exchange(other.m_pLast, nullptr)) {
    other.m_nodes.clear();
}

AddressTree& AddressTree::operator=(AddressTree&& other) noexcept {
    if (this != &other) {
        m_nodes = std::move(other.m_nodes);
        m_pFirst = std::exchange(other.m_pFirst, nullptr);
        m_pLast = std::exchange(other.m_pLast, nullptr);
        other.m_nodes.clear();
    }
    return *this;
}

AddressNode* AddressTree::InsertNode(const AddressNode* parent, AddressNodeKind kind,
                                     std::string title, std::string address) {
    AddressNode& node = m_nodes.emplace_back();
    node.kind = kind;
    node.title = std::move(title);
    node.address = std::move(address);
    // The parent belongs to this tree, so changing its links through a non-const path is sound.
    auto* owner = const_cast<AddressNode*>(parent);
    node.m_pParent = owner;
    AddressNode*& first = owner ? owner->m_pFirstChild : m_pFirst;
    AddressNode*& last = owner ? owner->m_pLastChild : m_pLast;
    if (last) {
        last->m_pNextSibling = &node;
    } else {
        first = &node;
    }
    last = &node;
    if (owner) {
        ++owner->m_nChildren;
    }
    return &node;
}

AddressNode* AddressTree::InsertRoot() {
    return InsertNode(nullptr, AddressNodeKind::Root, std::string(kAddressRootTitle));
}

std::vector<const AddressNode*> AddressTree::GetTopLevel() const {
    std::vector<const AddressNode*> nodes;
    for (const AddressNode* node = m_pFirst; node; node = node->GetNextSibling()) {
        nodes.push_back(node);
    }
    return nodes;
}

void AddressTree::Clear() {
    m_nodes.clear();
    m_pFirst = nullptr;
    m_pLast = nullptr;
}

}  // namespace tessora
