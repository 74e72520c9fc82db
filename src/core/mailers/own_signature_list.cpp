/*
 * Carries signatures between the settings store and a vector, and edits such a vector in memory.
 * LoadOwnSignatures and StoreOwnSignatures open the product key themselves and pass it to
 * ReadOwnSignatures and WriteOwnSignatures, which work on whatever key the caller holds.
 * COwnSignatureList does not touch the store: entries enter through its constructor and leave
 * through Entries(). Its methods keep m_nCurrent at -1 while the list is empty and at a valid
 * index otherwise, which lets them index after testing only the sign.
 */
#include "core/mailers/own_signature_list.h"

#include <memory>
#include <utility>

#include "core/settings/settings_schema.h"

namespace tessora {
namespace {

// Why the unit of work failed: the store's own account, or at least its last error text.
SystemError FailureOf(const ISettingsSession* session, const ISettingsStore& store) {
    SystemError failure = session != nullptr ? session->LastFailure() : SystemError();
    if (failure.Empty()) {
        failure = store.LastFailure();
    }
    // Filled in even when a failure was found above, so a failure without a reason text still gets
    // one; the session's text goes before the store's.
    if (failure.m_strOsReason.empty()) {
        failure.m_strOsReason = session != nullptr && !session->LastError().empty()
                                    ? session->LastError()
                                    : store.LastError();
    }
    return failure;
}

}  // namespace

std::vector<OwnSignature> ReadOwnSignatures(const CSettingsKey& product) {
    std::vector<OwnSignature> entries;
    const CSettingsKey list = product.OpenSubKey(kSignatureKey.name, false);
    for (const CSettingsKey& entry : ListEntriesInOrder(list, kSignatureKey)) {
        entries.push_back(
            {ReadSetting(entry, kSignatureEntryTitle), ReadSetting(entry, kSignatureEntryText)});
    }
    return entries;
}

bool WriteOwnSignatures(CSettingsKey& product, const std::vector<OwnSignature>& entries) {
    // The delete is checked too: a list key that could not be emptied would keep entries the
    // user deleted.
    if (!product.DeleteSubKey(kSignatureKey.name)) {
        // Deleting first matters when the list shrinks: writing two entries over a stored five
        // would leave Sig2 to Sig4 behind.
        return false;
    }
    const CSettingsKey list = product.CreateSubKey(kSignatureKey.name);
    if (!list.IsOpen()) {
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CSettingsKey entry = list.CreateSubKey(EntryKeyName(kSignatureKey, i));
        if (!entry.IsOpen() || !WriteSetting(entry, kSignatureEntryTitle, entries[i].strTitle) ||
            !WriteSetting(entry, kSignatureEntryText, entries[i].strText)) {
            return false;
        }
    }
    return true;
}

bool LoadOwnSignatures(ISettingsStore& store, std::vector<OwnSignature>* entries,
                       SystemError* failure) {
    // Both results are reset before the store is opened, so a failed load cannot leave old entries
    // behind. Neither pointer may be null.
    entries->clear();
    failure->Clear();
    // Reading changes nothing, so the root key's own unit of work is enough.
    const CSettingsRootKey root = OpenProductKey(store);
    if (!root.IsOpen()) {
        *failure = FailureOf(nullptr, store);
        return false;
    }
    *entries = ReadOwnSignatures(root);
    return true;
}

bool StoreOwnSignatures(ISettingsStore& store, const std::vector<OwnSignature>& entries,
                        SystemError* failure) {
    failure->Clear();
    // Holding the session keeps the root key's unit of work open past the key, so that its
    // commit can be asked for here and its result seen.
    const std::shared_ptr<ISettingsSession> session = store.BeginSession();
    // Declared outside the block because the root key has to be closed before the session is
    // committed or rolled back.
    bool written = false;
    {
        CSettingsRootKey root = OpenProductKey(store);
        written = root.IsOpen() && WriteOwnSignatures(root, entries);
    }
    if (!written) {
        *failure = FailureOf(session.get(), store);
        // Comes after FailureOf has copied the account, so the reason reported is that of the
        // failed write.
        session->Rollback();
        return false;
    }
    if (!session->Commit()) {
        *failure = FailureOf(session.get(), store);
        return false;
    }
    return true;
}

// m_entries is declared before m_nCurrent and so initialised first; the emptiness test sees the
// list after the move.
COwnSignatureList::COwnSignatureList(std::vector<OwnSignature> entries)
    : m_entries(std::move(entries)), m_nCurrent(m_entries.empty() ? -1 : 0) {}

const std::string& COwnSignatureList::CurrentText() const {
    // Static, so that the returned reference outlives the call.
    static const std::string kEmpty;
    return m_nCurrent >= 0 ? m_entries[static_cast<std::size_t>(m_nCurrent)].strText : kEmpty;
}

bool COwnSignatureList::SetCurrentText(std::string text) {
    if (m_nCurrent < 0) {
        return false;
    }
    m_entries[static_cast<std::size_t>(m_nCurrent)].strText = std::move(text);
    return true;
}

bool COwnSignatureList::Select(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) {
        return false;
    }
    m_nCurrent = index;
    return true;
}

std::size_t COwnSignatureList::Add(std::string title) {
    m_entries.push_back({std::move(title), std::string()});
    if (m_nCurrent < 0) {
        m_nCurrent = static_cast<int>(m_entries.size() - 1);
    }
    return m_entries.size() - 1;
}

bool COwnSignatureList::RenameCurrent(std::string title) {
    if (m_nCurrent < 0) {
        return false;
    }
    m_entries[static_cast<std::size_t>(m_nCurrent)].strTitle = std::move(title);
    return true;
}

bool COwnSignatureList::DeleteCurrent() {
    if (m_nCurrent < 0) {
        return false;
    }
    m_entries.erase(m_entries.begin() + m_nCurrent);
    // With three entries and index 2 deleted, 2 >= 2 moves the index to 1; deleting index 1 leaves
    // it on the former third entry. Deleting the only entry gives -1.
    if (static_cast<std::size_t>(m_nCurrent) >= m_entries.size()) {
        m_nCurrent = static_cast<int>(m_entries.size()) - 1;
    }
    return true;
}

}  // namespace tessora
