#pragma once
/// The first start on a profile that has no mailer chosen yet: whether to tell the user that
/// the mailer such a profile uses cannot work on this system (so that the first Send does not
/// fail unexplained), and remembering that the user was told, so that it is said once.

#include "core/settings/settings_key.h"
#include "core/system/host_system.h"

namespace tessora {

/// Whether the mailer a profile without `MailerType` uses (the setting's default, Al-Mail32)
/// cannot hand a message over on `host`. Al-Mail32 is a Windows program: it cannot where
/// Windows programs are not started.
bool DefaultMailerCannotWorkHere(const HostSystem& host);

/// Whether the start should say so now: no `MailerType` is stored under `root` (the product
/// key), the notice has not been given on this profile (`MailerNoticeGiven`), and the default
/// mailer cannot work here. FALSE for a root without handle (nothing could be remembered).
bool ShouldGiveMailerNotice(const CSettingsKey& root, const HostSystem& host);

/// Stores under `root` that the notice was given. FALSE when the write failed; the key's
/// GetLastFailure() says why.
bool RememberMailerNotice(CSettingsKey& root);

}  // namespace tessora
