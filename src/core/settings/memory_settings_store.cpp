/*
 * Keeps a settings tree in memory and lets callers change it through a session that edits its own
 * copy. BeginSession() hands out a Session with a copy of the store's tree; its methods reach
 * nodes by id through Find(), and Commit() moves the copy back as a whole. Nodes sit in a map by
 * id while a parent lists its children by folded name, so a change has to keep the map and the
 * child lists in step. Id 0 stands for no node.
 */
#include "core/settings/memory_settings_store.h"

#include <algorithm>

namespace tessora {
namespace {

using Children = std::vector<std::pair<std::string, SettingsNodeId>>;

// Binary search, which works only while `children` stays sorted, as AddNode() keeps it.
// lower_bound stops at the first name not below the wanted one, hence the equality test: looking
// for "b" among a and c lands on c and gives end().
Children::iterator FindChild(Children& children, const std::string& folded) {
    auto it = std::lower_bound(children.begin(), children.end(), folded,
                               [](const std::pair<std::string, SettingsNodeId>& c,
                                  const std::string& f) { return c.first < f; });
    return it != children.end() && it->first == folded ? it : children.end();
}

// Does not look for a node of the same name, so callers check first, as CreateChild() does. Parent
// 0 makes an unlinked node, used for the top key.
SettingsNodeId AddNode(CMemorySettingsStore::Tree& tree, SettingsNodeId parent,
                       std::string_view name) {
    const SettingsNodeId id = tree.next++;
    CMemorySettingsStore::Node& node = tree.nodes[id];
    node.parent = parent;
    node.name = std::string(name);
    if (parent != 0) {
        Children& children = tree.nodes[parent].children;
        std::string folded = FoldSettingsName(name);
        auto at = std::lower_bound(children.begin(), children.end(), folded,
                                   [](const std::pair<std::string, SettingsNodeId>& c,
                                      const std::string& f) { return c.first < f; });
        children.insert(at, {std::move(folded), id});
    }
    return id;
}

}  // namespace

// Once m_bActive is false, Find() returns null and the operations fail or come back empty, because
// the tree may have been moved into the store by then.
class CMemorySettingsStore::Session : public ISettingsSession {
  public:
    explicit Session(CMemorySettingsStore& store) : m_store(store), m_tree(store.m_tree) {}
    // Letting go of an active session saves its changes, so discarding them takes a Rollback()
    // first. A refusal here shows only in the store's LastError().
    ~Session() override {
        if (m_bActive) {
            Commit();
        }
    }

    SettingsNodeId Top() override { return m_bActive ? m_tree.top : 0; }

    SettingsNodeId OpenChild(SettingsNodeId parent, std::string_view name) override {
        Node* node = Find(parent);
        if (node == nullptr) {
            return 0;
        }
        auto it = FindChild(node->children, FoldSettingsName(name));
        return it != node->children.end() ? it->second : 0;
    }

    SettingsNodeId CreateChild(SettingsNodeId parent, std::string_view name) override {
        if (Find(parent) == nullptr || name.empty()) {
            return 0;
        }
        const SettingsNodeId existing = OpenChild(parent, name);
        return existing != 0 ? existing : AddNode(m_tree, parent, name);
    }

    std::size_t ChildCount(SettingsNodeId parent) override {
        Node* node = Find(parent);
        return node != nullptr ? node->children.size() : 0;
    }

    // Indices follow the order of the folded names and shift when a child is added or deleted.
    bool ChildNameAt(SettingsNodeId parent, std::size_t index, std::string* name) override {
        Node* node = Find(parent);
        if (node == nullptr || index >= node->children.size()) {
            return false;
        }
        *name = m_tree.nodes[node->children[index].second].name;
        return true;
    }

    SettingsNodeId ChildAt(SettingsNodeId parent, std::size_t index, std::string* name) override {
        Node* node = Find(parent);
        if (node == nullptr || index >= node->children.size()) {
            return 0;
        }
        const SettingsNodeId id = node->children[index].second;
        *name = m_tree.nodes[id].name;
        return id;
    }

    bool DeleteChild(SettingsNodeId parent, std::string_view name) override {
        Node* node = Find(parent);
        if (node == nullptr) {
            return false;
        }
        auto it = FindChild(node->children, FoldSettingsName(name));
        // Refuses a child that still has subkeys, since erasing only its own node would leave
        // theirs in the map without a parent. Values do not hold the delete back.
        if (it == node->children.end() || !m_tree.nodes[it->second].children.empty()) {
            return false;
        }
        m_tree.nodes.erase(it->second);
        node->children.erase(it);
        return true;
    }

    bool DeleteTree(SettingsNodeId parent, std::string_view name) override {
        Node* node = Find(parent);
        if (node == nullptr) {
            return false;
        }
        auto it = FindChild(node->children, FoldSettingsName(name));
        if (it == node->children.end()) {
            // A missing child counts as success here, unlike in DeleteChild().
            return true;
        }
        EraseSubtree(it->second);
        node->children.erase(it);
        return true;
    }

    bool GetValue(SettingsNodeId key, std::string_view name, SettingsValue* value) override {
        Node* node = Find(key);
        if (node == nullptr) {
            return false;
        }
        auto it = node->values.find(FoldSettingsName(name));
        if (it == node->values.end()) {
            return false;
        }
        *value = it->second;
        return true;
    }

    bool SetValue(SettingsNodeId key, std::string_view name, DWORD type,
                  std::string_view data) override {
        Node* node = Find(key);
        if (node == nullptr) {
            return false;
        }
        auto [it, added] = node->values.try_emplace(FoldSettingsName(name));
        // Only a new value takes the given spelling; one found under the same folded name keeps
        // the spelling it was first stored with.
        if (added) {
            it->second.name = std::string(name);
        }
        it->second.type = type;
        it->second.data = std::string(data);
        return true;
    }

    bool DeleteValue(SettingsNodeId key, std::string_view name) override {
        Node* node = Find(key);
        return node != nullptr && node->values.erase(FoldSettingsName(name)) != 0;
    }

    std::vector<SettingsValue> Values(SettingsNodeId key) override {
        std::vector<SettingsValue> values;
        if (Node* node = Find(key)) {
            for (const auto& [folded, value] : node->values) {
                values.push_back(value);
            }
        }
        return values;
    }

    bool Commit() override {
        if (!m_bActive) {
            return false;
        }
        // The session ends whether or not the save succeeds, so a refused commit cannot be retried
        // and its changes are lost.
        m_bActive = false;
        if (m_store.m_bFailCommits) {
            m_strLastError = "the settings could not be saved (commit refused)";
            m_store.m_strLastError = m_strLastError;
            return false;
        }
        m_store.m_tree = std::move(m_tree);
        return true;
    }

    void Rollback() override { m_bActive = false; }

    std::string LastError() const override { return m_strLastError; }

    bool IsActive() const { return m_bActive; }

  private:
    void EraseSubtree(SettingsNodeId id) {
        auto it = m_tree.nodes.find(id);
        if (it == m_tree.nodes.end()) {
            return;
        }
        // Erasing the children leaves `it` and this loop valid, as std::map invalidates only
        // iterators to erased elements; the node itself goes last. The entry in the parent's child
        // list is left to the caller.
        for (const auto& [folded, child] : it->second.children) {
            EraseSubtree(child);
        }
        m_tree.nodes.erase(id);
    }

    Node* Find(SettingsNodeId id) {
        if (!m_bActive || id == 0) {
            return nullptr;
        }
        auto it = m_tree.nodes.find(id);
        return it != m_tree.nodes.end() ? &it->second : nullptr;
    }

    CMemorySettingsStore& m_store;
    Tree m_tree;
    bool m_bActive = true;
    std::string m_strLastError;
};

CMemorySettingsStore::CMemorySettingsStore() {
    // The top key gets id 1 and "Software" id 2, as `next` starts at 1 and 0 is kept for "none".
    m_tree.top = AddNode(m_tree, 0, "HKEY_CURRENT_USER");
    AddNode(m_tree, m_tree.top, "Software");
}

CMemorySettingsStore::~CMemorySettingsStore() = default;

std::shared_ptr<ISettingsSession> CMemorySettingsStore::BeginSession() {
    // The weak pointer does not keep a session alive. One that was committed or rolled back but is
    // still held somewhere is passed over, so the new session starts from the store's current
    // tree.
    if (std::shared_ptr<Session> active = m_active.lock();
        active != nullptr && active->IsActive()) {
        return active;
    }
    auto session = std::make_shared<Session>(*this);
    m_active = session;
    return session;
}

std::string CMemorySettingsStore::LastError() const {
    return m_strLastError;
}

void CMemorySettingsStore::SetFailCommits(bool fail) {
    m_bFailCommits = fail;
}

}  // namespace tessora
