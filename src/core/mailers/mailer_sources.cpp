#include "core/mailers/mailer.h"

#include "core/mailers/account_list.h"
#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/selector_list.h"

namespace tessora {

// Base bodies of the address and signature fills. Until the own address book and signatures
// are wired in here, the base yields nothing: FALSE, an empty disabled selector, a hidden
// account list.

bool CMailer::FillAddressTree(AddressTree& /*tree*/) {
    return false;
}

bool CMailer::FillAddressMenu(AddressMenu& /*menu*/, std::vector<std::string>& /*addresses*/,
                              unsigned int& /*nextId*/) {
    return false;
}

bool CMailer::FillSignatureList(SelectorList& list) {
    list.Clear();
    list.SetEnabled(false);
    return false;
}

void CMailer::FillAddressAccountList(AccountList& list, const std::string& /*selected*/) {
    list.SetShown(false);
}

void CMailer::FillSignatureAccountList(AccountList& list, const std::string& /*selected*/) {
    list.SetShown(false);
}

}  // namespace tessora
