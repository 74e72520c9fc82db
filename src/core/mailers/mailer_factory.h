#pragma once
/// Makes mailer adapters from their kind code.

#include <memory>

#include "core/mailers/mailer.h"

namespace tessora {

/// A new adapter for kind 1 (Al-Mail16), 2 (Al-Mail32), 3 (Denshin8) or 100 (general mailer),
/// holding `services`; nullptr for every other code (0, 4, 99, ...). The adapter's fields have
/// their initial values: call LoadSettings to read the stored ones.
std::unique_ptr<CMailer> CreateMailer(DWORD kind, const MailerServices& services);

}  // namespace tessora
