/*
 * Turns a kind code into a new adapter of the matching class, owned by the caller. A new kind
 * needs a case here, or it ends in the default branch.
 */
#include "core/mailers/mailer_factory.h"

#include "core/mailers/al_mail16_mailer.h"
#include "core/mailers/al_mail32_mailer.h"
#include "core/mailers/denshin8_mailer.h"
#include "core/mailers/normal_mailer.h"

namespace tessora {

std::unique_ptr<CMailer> CreateMailer(DWORD kind, const MailerServices& services) {
    switch (kind) {
        case MAILER_ALMAIL16:
            return std::make_unique<CAlMail16Mailer>(services);
        case MAILER_ALMAIL32:
            return std::make_unique<CAlMail32Mailer>(services);
        case MAILER_DENSHIN8:
            return std::make_unique<CDenshin8Mailer>(services);
        case MAILER_NORMAL:
            return std::make_unique<CNormalMailer>(services);
        // A caller has to test for this, as CMailerHolder::ReplaceFromSettings does with a stored
        // kind.
        default:
            return nullptr;
    }
}

}  // namespace tessora
