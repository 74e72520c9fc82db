/*
 * Stores a forest of address nodes in chunks of raw memory and links them by parent, first-child,
 * last-child and next-sibling pointers. InsertNode takes a slot from NewNode and hangs it at the
 * end of its parent's chain, or of the top-level chain. m_nCount ties storage and links together:
 * it gives the next free slot and tells Clear how many nodes to destroy, so it must match the
 * nodes constructed.
 */
#include "core/mailers/address_tree.h"

#include <new>
#include <utility>

namespace tessora {
namespace {

constexpr std::size_t kChunkSize = 512;

}  // namespace

int AddressNode::GetImage() const {
    switch (kind) {
        case AddressNodeKind::Root:
            return kAddressImageRoot;
        case AddressNodeKind::Group:
            return kAddressImageGroup;
        case AddressNodeKind::Address:
            break;
    }
    // Reached for Address, and also for a kind outside the enumerators.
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

AddressTree::~AddressTree() {
    Clear();
}

AddressTree::AddressTree(AddressTree&& other) noexcept
    : m_chunks(std::move(other.m_chunks)),
      m_nCount(std::exchange(other.m_nCount, 0)),
      m_pFirst(std::exchange(other.m_pFirst, nullptr)),
      m_pLast(std::exchange(other.m_pLast, nullptr)) {
    other.m_chunks.clear();
}

AddressTree& AddressTree::operator=(AddressTree&& other) noexcept {
    if (this != &other) {
        // Destroys this tree's own nodes before the chunk list is replaced; without the
        // self-assignment test above, this would wipe the nodes to be taken over.
        Clear();
        m_chunks = std::move(other.m_chunks);
        m_nCount = std::exchange(other.m_nCount, 0);
        m_pFirst = std::exchange(other.m_pFirst, nullptr);
        m_pLast = std::exchange(other.m_pLast, nullptr);
        other.m_chunks.clear();
    }
    return *this;
}

AddressNode* AddressTree::NewNode(AddressNodeKind kind, std::string_view title,
                                  std::string_view address) {
    // True when every slot is taken, and also for an empty tree (0 == 0). With one chunk, the node
    // inserted at count 512 gets a second chunk and lands in chunk 1, slot 0.
    if (m_nCount == m_chunks.size() * kChunkSize) {
        void* chunk = ::operator new(sizeof(AddressNode) * kChunkSize);
        try {
            // Growing the list can throw, and until the pointer is in it nothing else owns the
            // chunk.
            m_chunks.push_back(static_cast<AddressNode*>(chunk));
        } catch (...) {
            ::operator delete(chunk);
            throw;
        }
    }
    // A node whose texts cannot be copied throws before it counts; its slot is used again.
    AddressNode* node = new (m_chunks[m_nCount / kChunkSize] + m_nCount % kChunkSize)
        AddressNode(kind, title, address);
    ++m_nCount;
    return node;
}

AddressNode* AddressTree::InsertNode(const AddressNode* parent, AddressNodeKind kind,
                                     std::string_view title, std::string_view address) {
    // The node is built before any link changes, so an exception here leaves the chains as they
    // were.
    AddressNode& node = *NewNode(kind, title, address);
    // The parent belongs to this tree, so changing its links through a non-const path is sound.
    auto* owner = const_cast<AddressNode*>(parent);
    node.m_pParent = owner;
    // References to the pointers themselves, so one piece of code serves both a parent's chain and
    // the top level.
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
    return InsertNode(nullptr, AddressNodeKind::Root, kAddressRootTitle);
}

std::vector<const AddressNode*> AddressTree::GetTopLevel() const {
    std::vector<const AddressNode*> nodes;
    for (const AddressNode* node = m_pFirst; node; node = node->GetNextSibling()) {
        nodes.push_back(node);
    }
    return nodes;
}

void AddressTree::Clear() {
    // The chunks are raw storage, so each node's destructor has to be called by hand, and before
    // its chunk is released.
    for (std::size_t i = 0; i < m_nCount; ++i) {
        m_chunks[i / kChunkSize][i % kChunkSize].~AddressNode();
    }
    for (AddressNode* chunk : m_chunks) {
        ::operator delete(chunk);
    }
    m_chunks.clear();
    m_nCount = 0;
    m_pFirst = nullptr;
    m_pLast = nullptr;
}

}  // namespace tessora
