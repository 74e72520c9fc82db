#pragma once
/// The address fillers of the header bar, the body's context menu and the address dialogs,
/// taken from the current mailer. They ask the holder at every call, so they follow the
/// adapter when the settings sheet replaces it.

#include "ui/dialogs/address_select_dlg.h"
#include "ui/editor/address_menu_view.h"

namespace tessora {

class CMailerHolder;

/// The current adapter's FillAddressMenu; reports no book when the holder has no adapter.
/// `holder` must outlive the filler.
AddressMenuFiller AddressMenuFillerFor(CMailerHolder& holder);

/// The current adapter's FillAddressTree, rendered into the tree widget; reports no book when
/// the holder has no adapter. `holder` must outlive the filler.
AddressTreeFiller AddressTreeFillerFor(CMailerHolder& holder);

}  // namespace tessora
