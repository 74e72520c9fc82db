/*
 * Keeps accounts in insertion order with one optional selection; the index is -1 or lies inside
 * the list, since Select checks it and Clear resets it.
 */
#include "core/mailers/account_list.h"

#include <utility>

namespace tessora {

void AccountList::Clear() {
    m_entries.clear();
    m_nSelected = -1;
}

int AccountList::Add(std::string title, std::string folder) {
    m_entries.push_back(AccountEntry{std::move(title), std::move(folder)});
    return static_cast<int>(m_entries.size()) - 1;
}

void AccountList::Select(int index) {
    // The sign test comes before the cast, which would make -1 huge.
    m_nSelected = (index >= 0 && static_cast<std::size_t>(index) < m_entries.size()) ? index : -1;
}

std::string AccountList::GetSelectedFolder() const {
    return m_nSelected >= 0 ? m_entries[static_cast<std::size_t>(m_nSelected)].folder
                            : std::string();
}

}  // namespace tessora
