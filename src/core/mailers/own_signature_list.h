#pragma once
/// The editor's own signatures as the signature editor works on them: the entries read from
/// the settings store, edited in memory (the current entry, add, rename, delete), and stored
/// back as one unit of work that replaces the whole Signature key with Sig0..Sig(n-1) in the
/// order shown.
///
/// Titles and texts are Shift_JIS bytes; a text's lines are separated by CR LF. Texts that were
/// never edited are stored back byte for byte as they were read.

#include <cstddef>
#include <string>
#include <vector>

#include "core/settings/settings_key.h"
#include "core/settings/settings_store.h"
#include "core/system/system_error.h"

namespace tessora {

/// One signature: the title the selectors show and the text appended to a message.
struct OwnSignature {
    std::string strTitle;
    std::string strText;

    friend bool operator==(const OwnSignature&, const OwnSignature&) = default;
};

/// Every entry of Signature below `product`, in the store's enumeration order (Sig10 comes
/// before Sig2), Title and Signature read with their defaults (empty). An entry key that
/// cannot be opened is skipped. Without a Signature key the list is empty.
std::vector<OwnSignature> ReadOwnSignatures(const CSettingsKey& product);

/// Replaces Signature below `product` by a key holding exactly the entries, Sig0 for the
/// first and so on (decimal, no leading zeros), each with Title and Signature. Stops at the
/// first change the store refuses and returns FALSE (`product.GetLastFailure()` says why);
/// what was written by then belongs to the caller's unit of work, which must then be thrown
/// away. An empty list leaves an empty Signature key.
bool WriteOwnSignatures(CSettingsKey& product, const std::vector<OwnSignature>& entries);

/// Reads the list in a unit of work of its own on `store`. FALSE when the product key cannot
/// be opened (the store is unusable): `*failure` then says why and `*entries` is empty. A
/// missing Signature key is an empty list and TRUE.
bool LoadOwnSignatures(ISettingsStore& store, std::vector<OwnSignature>* entries,
                       SystemError* failure);

/// Stores the list (WriteOwnSignatures) as one unit of work on `store`: either the whole new
/// list is stored, or nothing changes and the old list stays complete. FALSE on any failure (a
/// store that cannot be opened, a write refused because another program holds the settings or
/// the file is read-only, a commit that does not reach the disk), with `*failure` saying why:
/// the store's headline when it has one, and its own reason text.
///
/// A unit of work still alive in this process would be joined and ended here, so no root key
/// may be held elsewhere while this runs.
bool StoreOwnSignatures(ISettingsStore& store, const std::vector<OwnSignature>& entries,
                        SystemError* failure);

/// The list being edited, with its current entry: the one whose text the editor shows. Indexes
/// outside the list are ignored by every operation.
class COwnSignatureList {
  public:
    /// An empty list without a current entry.
    COwnSignatureList() = default;
    /// The entries in the given order; the first one is current when there is one.
    explicit COwnSignatureList(std::vector<OwnSignature> entries);

    std::size_t Count() const { return m_entries.size(); }
    const OwnSignature& At(std::size_t index) const { return m_entries.at(index); }
    const std::vector<OwnSignature>& Entries() const { return m_entries; }

    /// Index of the current entry; -1 when there is none.
    int Current() const { return m_nCurrent; }
    /// The current entry's text; empty when there is none.
    const std::string& CurrentText() const;
    /// Keeps `text` as the current entry's text; FALSE (nothing kept) without a current entry.
    bool SetCurrentText(std::string text);

    /// Makes entry `index` current. FALSE when it is outside the list (nothing changes).
    bool Select(int index);
    /// Appends an entry with `title` and an empty text and returns its index. The current entry
    /// stays current; only when there was none does the new entry become current, so its text
    /// can be typed at once.
    std::size_t Add(std::string title);
    /// Gives the current entry a new title; its text and its place stay. FALSE without a
    /// current entry.
    bool RenameCurrent(std::string title);
    /// Removes the current entry. The entry that takes its place becomes current, or the new
    /// last one when it was the last; none when the list became empty. FALSE without a
    /// current entry.
    bool DeleteCurrent();

  private:
    std::vector<OwnSignature> m_entries;
    int m_nCurrent = -1;
};

}  // namespace tessora
