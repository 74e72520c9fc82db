/*
 * Keeps texts and a selected index that is -1 or valid; appending leaves it alone.
 */
#include "core/mailers/selector_list.h"

#include <utility>

namespace tessora {

void SelectorList::Clear() {
    m_entries.clear();
    // Reset together with the entries, or GetSelectedText would index an empty vector.
    m_nSelected = -1;
}

int SelectorList::Add(std::string text) {
    m_entries.push_back(std::move(text));
    return static_cast<int>(m_entries.size()) - 1;
}

void SelectorList::Select(int index) {
    m_nSelected = (index >= 0 && static_cast<std::size_t>(index) < m_entries.size()) ? index : -1;
}

std::string SelectorList::GetSelectedText() const {
    return m_nSelected >= 0 ? m_entries[static_cast<std::size_t>(m_nSelected)] : std::string();
}

}  // namespace tessora
