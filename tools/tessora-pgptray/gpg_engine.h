#pragma once
/// GnuPG through GPGME for tessora-pgptray: the keys of the user's keyring, ASCII-armored
/// encryption (optionally signed) and clear-signing of bytes exactly as given. No Qt.
///
/// Keys are named as gpg names them (a fingerprint, a key id, an address or a part of the user
/// id); a name is resolved to the first usable key in keyring order (not revoked, expired,
/// disabled or invalid, and able to encrypt or sign as needed). A passphrase is asked for by
/// gpg-agent through its pinentry; GnuPG's home is gpg's own (GNUPGHOME, else ~/.gnupg).

#include <string>
#include <string_view>
#include <vector>

#include "core/app/pgp_exchange.h"

namespace tessora {

/// One key of the keyring, for the recipient dialog.
struct PgpKey {
    std::string strFingerprint;
    std::string strName;     ///< name of the primary user id (UTF-8)
    std::string strEmail;    ///< address of the primary user id
    std::string strUserIds;  ///< every user id, one per line (UTF-8), for the search
};

/// The outcome of one GnuPG operation: failure None with the output, or the failure with
/// GnuPG's own reason (UTF-8) in strText.
struct GpgResult {
    PgpFailure failure = PgpFailure::None;
    std::string strText;
    std::string strOutput;
};

class CGpgEngine {
  public:
    /// Initialises GPGME once per process; a missing gpg makes every operation fail with
    /// NoGnuPG.
    CGpgEngine();

    /// The usable public keys that can encrypt, in keyring order; failure NoGnuPG when gpg
    /// cannot be run.
    GpgResult ListEncryptionKeys(std::vector<PgpKey>& keys);

    /// Encrypts `plain` to `recipients` (names as above), ASCII-armored; with `sign`, signed
    /// too by `signer` (empty: gpg's default secret key). No recipients: NoRecipient; a name
    /// no usable key answers: NoKey, naming it.
    GpgResult Encrypt(std::string_view plain, const std::vector<std::string>& recipients, bool sign,
                      const std::string& signer);

    /// A clear-signed text of `plain`, signed by `signer` (empty: gpg's default secret key).
    /// No usable secret key: NoKey; the passphrase entry cancelled: Cancelled.
    GpgResult ClearSign(std::string_view plain, const std::string& signer);

  private:
    bool m_bReady = false;
    std::string m_strEngineError;
};

}  // namespace tessora
