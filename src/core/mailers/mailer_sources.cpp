#include "core/mailers/mailer.h"

#include "core/mailers/account_list.h"
#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/own_address_book.h"
#include "core/mailers/own_signatures.h"
#include "core/mailers/selector_list.h"

namespace tessora {

// The base class's address and signature fills: the editor's own address book and signatures
// in the settings store. Denshin8 and the general mailer use them as they are; the Al-Mail
// adapters fall back to them when their settings say "own".

bool CMailer::FillAddressTree(AddressTree& tree) {
    return FillAddressTreeFromOwnBook(GetServices().OpenProductKey(), tree);
}

bool CMailer::FillAddressMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                              unsigned int& nextId) {
    return FillAddressMenuFromOwnBook(GetServices().OpenProductKey(), menu, addresses, nextId);
}

bool CMailer::FillSignatureList(SelectorList& list) {
    return FillSignatureListFromOwn(GetServices().OpenProductKey(), list);
}

void CMailer::FillAddressAccountList(AccountList& list, const std::string& /*selected*/) {
    list.SetShown(false);
}

void CMailer::FillSignatureAccountList(AccountList& list, const std::string& /*selected*/) {
    list.SetShown(false);
}

}  // namespace tessora
