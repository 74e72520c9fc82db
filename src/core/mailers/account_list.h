#pragma once
/// The account list model: the account combo box of the address-book and signature pages.
/// Each entry shows an account's title and carries the name of its folder.

#include <cstddef>
#include <string>
#include <vector>

namespace tessora {

struct AccountEntry {
    std::string title;   // the account's display name (Account.ini's Title)
    std::string folder;  // the account folder's name, e.g. "Account1"
};

class AccountList {
  public:
    /// Removes every entry; the selection becomes -1 (shown is kept).
    void Clear();
    /// Appends an entry and returns its index.
    int Add(std::string title, std::string folder);
    /// Selects entry `index`; an index outside the list clears the selection (-1).
    void Select(int index);
    void SetShown(bool shown) { m_bShown = shown; }

    const std::vector<AccountEntry>& GetEntries() const { return m_entries; }
    std::size_t GetCount() const { return m_entries.size(); }
    /// -1 when nothing is selected.
    int GetSelection() const { return m_nSelected; }
    /// The selected entry's folder name; empty when nothing is selected.
    std::string GetSelectedFolder() const;
    /// A new list is shown; the fills of adapters without accounts hide it.
    bool IsShown() const { return m_bShown; }

  private:
    std::vector<AccountEntry> m_entries;
    int m_nSelected = -1;
    bool m_bShown = true;
};

}  // namespace tessora
