#pragma once
/// The window of class "PGPtray_Hidden_Window" that tessora-pgptray keeps on the session bus,
/// and the work behind its commands: 40017 encrypt, 40018 clear-sign and 40007 encrypt and
/// sign, each on the clipboard's text.
///
/// The clipboard. The text is taken from the type "text/plain;charset=ISO-2022-JP" or
/// "text/plain;charset=Shift_JIS" when the clipboard has one (Tessora's hand-over: exactly
/// those bytes are signed or encrypted), else from its plain Unicode text as UTF-8. The result
/// goes back before the command returns, in the type it came in, beside a Unicode rendering for
/// other programs. A failure leaves the clipboard as it was and reaches the caller as a
/// WindowCommandError with the code of PgpFailureCode and GnuPG's reason as its text.
///
/// Recipients: the --recipient names when given; otherwise, unless in batch mode, the user
/// picks them in the recipient dialog, which starts with the last choice ticked (kept in the
/// user's settings of tessora-pgptray). In batch mode without --recipient, encrypting fails
/// with NoRecipient. Signing uses --local-user, else gpg's default secret key.

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gpg_engine.h"

namespace tessora {

class IWindowRegistration;
class IWindowSystem;

struct PgpTrayOptions {
    std::vector<std::string> recipients;  ///< --recipient, in order
    std::string signer;                   ///< --local-user; empty: the default secret key
    bool bBatch = false;                  ///< --batch: never open a window
};

/// Asks the user for recipients.
class IRecipientChooser {
  public:
    virtual ~IRecipientChooser() = default;
    /// Shows `keys` with the fingerprints of `ticked` ticked. Returns the chosen fingerprints
    /// (empty when the user confirmed with none ticked), or no value when the user cancelled.
    virtual std::optional<std::vector<std::string>> Choose(
        const std::vector<PgpKey>& keys, const std::vector<std::string>& ticked) = 0;
};

class CPgpTrayService : public QObject {
    Q_OBJECT
  public:
    /// `chooser` may be null (batch mode, or none wanted); it must outlive the service.
    CPgpTrayService(PgpTrayOptions options, IRecipientChooser* chooser, QObject* parent = nullptr);
    ~CPgpTrayService() override;

    /// Registers the window class on `windows`; commands are carried out on this object's
    /// thread. False when it cannot be registered (no session bus).
    bool Register(IWindowSystem& windows);

    /// Carries out one command on the clipboard (on the GUI thread). A command number it does
    /// not serve fails with Failed.
    GpgResult Handle(int command);

  private:
    GpgResult ChooseRecipients(std::vector<std::string>& recipients);

    PgpTrayOptions m_options;
    IRecipientChooser* m_pChooser;
    CGpgEngine m_engine;
    std::shared_ptr<std::atomic<bool>> m_pStopping;
    std::unique_ptr<IWindowRegistration> m_registration;
};

}  // namespace tessora
