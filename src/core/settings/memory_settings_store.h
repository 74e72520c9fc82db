#pragma once
/// A settings store held in memory, with the same semantics as the file store: for tests and
/// for running without a settings file. The store must outlive its sessions.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/settings_store.h"

namespace tessora {

class CMemorySettingsStore : public ISettingsStore {
  public:
    /// An empty store: the top key with its "Software" subkey.
    CMemorySettingsStore();
    ~CMemorySettingsStore() override;

    /// A session works on a copy of the tree; committing (explicitly or when the last owner
    /// lets it go) puts the copy back, Rollback() throws it away. While a session is alive,
    /// BeginSession() returns that same session.
    std::shared_ptr<ISettingsSession> BeginSession() override;
    std::string LastError() const override;

    /// Makes the next commits fail (as a full disk would), to test how failures are reported.
    void SetFailCommits(bool fail);

    struct Node {
        SettingsNodeId parent = 0;
        std::string name;
        // Direct subkeys sorted by their folded names: (folded name, id).
        std::vector<std::pair<std::string, SettingsNodeId>> children;
        // Values by folded name.
        std::map<std::string, SettingsValue> values;
    };
    struct Tree {
        std::map<SettingsNodeId, Node> nodes;
        SettingsNodeId next = 1;
        SettingsNodeId top = 0;
    };

  private:
    class Session;
    friend class Session;

    Tree m_tree;
    std::weak_ptr<Session> m_active;
    bool m_bFailCommits = false;
    std::string m_strLastError;
};

}  // namespace tessora
