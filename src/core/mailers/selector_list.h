#pragma once
/// The selector list model: a combo box's entries, its selection and whether it is enabled.
/// The signature fills write it; the UI renders it into the mail tool bar's selector.

#include <cstddef>
#include <string>
#include <vector>

namespace tessora {

class SelectorList {
  public:
    /// Removes every entry; the selection becomes -1 (enabled is kept).
    void Clear();
    /// Appends an entry and returns its index.
    int Add(std::string text);
    /// Selects entry `index`; an index outside the list clears the selection (-1).
    void Select(int index);
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }

    const std::vector<std::string>& GetEntries() const { return m_entries; }
    std::size_t GetCount() const { return m_entries.size(); }
    /// -1 when nothing is selected.
    int GetSelection() const { return m_nSelected; }
    /// The selected entry's text; empty when nothing is selected.
    std::string GetSelectedText() const;
    bool IsEnabled() const { return m_bEnabled; }

  private:
    std::vector<std::string> m_entries;
    int m_nSelected = -1;
    bool m_bEnabled = true;
};

}  // namespace tessora
