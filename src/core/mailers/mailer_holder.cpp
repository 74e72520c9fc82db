/*
 * Owns the current adapter and exchanges it for one of a given kind, of the stored kind or of
 * another adapter's kind. Each exchange goes through Replace, which destroys the old adapter
 * first, so pointers obtained from Get before it dangle afterwards. The new adapter starts with
 * initial values until its settings are loaded or copied.
 */
#include "core/mailers/mailer_holder.h"

#include "core/mailers/mailer_factory.h"
#include "core/settings/settings_schema.h"

namespace tessora {

CMailerHolder::CMailerHolder(const MailerServices& services) : m_services(services) {}

CMailerHolder::~CMailerHolder() = default;

bool CMailerHolder::Replace(DWORD kind) {
    m_pMailer.reset();
    m_pMailer = CreateMailer(kind, m_services);
    return m_pMailer != nullptr;
}

DWORD CMailerHolder::ReplaceFromSettings() {
    DWORD kind = m_services.OpenProductKey().GetDWord(kMailerType.name, kMailerType.def);
    // A stored 7, for example, makes CreateMailer return nullptr; the second Replace then uses a
    // kind it knows, so m_pMailer can be used below without a test.
    if (!Replace(kind)) {
        kind = MAILER_ALMAIL32;
        Replace(kind);
    }
    m_pMailer->LoadSettings();
    return kind;
}

void CMailerHolder::CopyFrom(const CMailer& source) {
    // This must come before Replace, which would destroy the very adapter `source` refers to and
    // leave the copies below reading a dead object.
    if (&source == m_pMailer.get()) {
        return;
    }
    if (!Replace(source.GetType())) {
        return;
    }
    CMailer& target = *m_pMailer;
    target.m_strMailerPath = source.m_strMailerPath;
    target.m_strAddressPath = source.m_strAddressPath;
    target.m_strSigPath = source.m_strSigPath;
    target.m_strExecPath = source.m_strExecPath;
    target.m_strAddressAccount = source.m_strAddressAccount;
    target.m_strSigAccount = source.m_strSigAccount;
    target.m_nAddressType = source.m_nAddressType;
    target.m_nSignatureType = source.m_nSignatureType;
    std::string* charset = target.MessageCharsetSetting();
    const std::string* sourceCharset = source.MessageCharsetSetting();
    if (charset != nullptr && sourceCharset != nullptr) {
        *charset = *sourceCharset;
    }
    target.m_strWinePrefix = source.m_strWinePrefix;
}

bool CMailerHolder::Send(const std::string& fileName) {
    return m_pMailer ? m_pMailer->Send(fileName) : false;
}

}  // namespace tessora
