#pragma once
/// The holder of the current mailer adapter. The application keeps one; every caller reaches
/// the current adapter through it.

#include <memory>
#include <string>

#include "core/mailers/mailer.h"

namespace tessora {

class CMailerHolder {
  public:
    /// A holder without adapter (kind 0) that gives `services` to every adapter it creates.
    explicit CMailerHolder(const MailerServices& services);
    CMailerHolder(const CMailerHolder&) = delete;
    CMailerHolder& operator=(const CMailerHolder&) = delete;
    ~CMailerHolder();

    /// Deletes the current adapter (if any), then makes a new one of `kind` current. FALSE when
    /// `kind` names no adapter; the holder then has none.
    bool Replace(DWORD kind);

    /// Makes the adapter stored in "MailerType" (default 2) current and loads its settings.
    /// A stored kind that names no adapter (an outside edit or an imported script) falls back
    /// to Al-Mail32 (2), so there is always a current adapter afterwards. Returns the kind made
    /// current.
    DWORD ReplaceFromSettings();

    /// Replace with `source`'s kind, then copies MailerPath, AddressPath, SigPath, ExecPath,
    /// AddressAccount, SigAccount, AddressType and SignatureType from `source`.
    /// m_bRemoveAfterSend is not copied: the new adapter removes handed-over files again.
    /// When `source` is the current adapter itself nothing changes.
    void CopyFrom(const CMailer& source);

    /// The current adapter's Send; FALSE when there is no adapter.
    bool Send(const std::string& fileName);

    /// The current adapter; nullptr before the first Replace (or after a failed one).
    CMailer* Get() const { return m_pMailer.get(); }
    /// The current adapter's kind; 0 when there is none.
    DWORD GetType() const { return m_pMailer ? m_pMailer->GetType() : 0; }

  private:
    MailerServices m_services;
    std::unique_ptr<CMailer> m_pMailer;
};

}  // namespace tessora
