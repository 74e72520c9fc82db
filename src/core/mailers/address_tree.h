#pragma once
/// The address tree model: what the address selection dialog and the address book editor show.
/// The adapters fill it (from the own book or from the mailer's address files); the UI renders
/// it into a tree widget. Nodes are kept in insertion order below their parent, exactly as the
/// fills insert them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessora {

/// What a node stands for.
enum class AddressNodeKind { Root, Group, Address };

/// Image indices of the shared address image list (closed book, open book, closed binder, open
/// binder, sheet, rule). A node uses the same index as image and as selected image.
inline constexpr int kAddressImageRoot = 0;
inline constexpr int kAddressImageGroup = 2;
inline constexpr int kAddressImageAddress = 4;

/// Text of the root node every address tree has: "ｱﾄﾞﾚｽ帳" in Shift_JIS.
inline constexpr std::string_view kAddressRootTitle = "\xB1\xC4\xDE\xDA\xBD\x92\xA0";

/// One node of an address tree: root, group or address. `address` is the text inserted when the
/// node is chosen; it is empty for groups and the root.
class AddressNode {
  public:
    AddressNodeKind kind = AddressNodeKind::Address;
    std::string title;
    std::string address;

    /// The image index for the node's kind (kAddressImage*).
    int GetImage() const;
    /// Null for a top-level node.
    const AddressNode* GetParent() const { return m_pParent; }
    /// Null when the node has no children.
    const AddressNode* GetFirstChild() const { return m_pFirstChild; }
    /// Null for the last child of its parent (or the last top-level node).
    const AddressNode* GetNextSibling() const { return m_pNextSibling; }
    /// The children in order (a copy of the links, for callers that want a list).
    std::vector<const AddressNode*> GetChildren() const;
    std::size_t GetChildCount() const { return m_nChildren; }

  private:
    friend class AddressTree;
    AddressNode(AddressNodeKind nodeKind, std::string_view nodeTitle, std::string_view nodeAddress)
        : kind(nodeKind), title(nodeTitle), address(nodeAddress) {}

    AddressNode* m_pParent = nullptr;
    AddressNode* m_pFirstChild = nullptr;
    AddressNode* m_pLastChild = nullptr;
    AddressNode* m_pNextSibling = nullptr;
    std::size_t m_nChildren = 0;
};

/// An ordered forest of AddressNodes. Node pointers stay valid until Clear() or the tree's end;
/// a moved-from tree is empty.
class AddressTree {
  public:
    AddressTree() = default;
    ~AddressTree();
    AddressTree(const AddressTree&) = delete;
    AddressTree& operator=(const AddressTree&) = delete;
    AddressTree(AddressTree&& other) noexcept;
    AddressTree& operator=(AddressTree&& other) noexcept;

    /// Appends a node at the end of `parent`'s children, or at the end of the top level when
    /// `parent` is null. `parent` must be a node of this tree. Returns the new node.
    AddressNode* InsertNode(const AddressNode* parent, AddressNodeKind kind, std::string_view title,
                            std::string_view address = {});
    /// Appends the root node "ｱﾄﾞﾚｽ帳" (kind Root) at the end of the top level.
    AddressNode* InsertRoot();

    /// The first top-level node (the root, in every tree the fills make); null when empty.
    const AddressNode* GetFirstTopLevel() const { return m_pFirst; }
    AddressNode* GetFirstTopLevel() { return m_pFirst; }
    /// The top-level nodes in order.
    std::vector<const AddressNode*> GetTopLevel() const;

    /// Number of nodes at every level.
    std::size_t GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    /// Removes every node.
    void Clear();

  private:
    // Nodes live in fixed-size chunks of raw storage, constructed one by one as they are
    // inserted: their addresses stay stable while the tree grows, a large file costs few
    // allocations, and no chunk is cleared or constructed ahead of use.
    AddressNode* NewNode(AddressNodeKind kind, std::string_view title, std::string_view address);

    std::vector<AddressNode*> m_chunks;
    std::size_t m_nCount = 0;
    AddressNode* m_pFirst = nullptr;
    AddressNode* m_pLast = nullptr;
};

}  // namespace tessora
