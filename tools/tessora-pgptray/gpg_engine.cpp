/*
 * Lists keys, encrypts and clear-signs text with GnuPG through GPGME. The constructor checks the
 * engine once and keeps the outcome, and each operation then opens a context of its own, looks up
 * its keys by name, runs on memory buffers and copies the output into a GpgResult. Errors do not
 * throw: helpers turn them into a PgpFailure with a text, and callers pass on a result whose
 * failure is not None. Small owner structs release the GPGME objects, so an early return needs no
 * cleanup code.
 */
#include "gpg_engine.h"

#include <gpgme.h>

#include <clocale>
#include <cstdlib>
#include <mutex>

namespace tessora {
namespace {

// A context freed on every path.
struct Context {
    // Null until gpgme_new succeeds, so the destructor can also run after a failed open.
    gpgme_ctx_t m_ctx = nullptr;
    ~Context() {
        if (m_ctx != nullptr)
            gpgme_release(m_ctx);
    }
};

// Owns a GPGME buffer in the same way. It stays null when an earlier step failed and the buffer
// was never created.
struct Data {
    gpgme_data_t m_data = nullptr;
    ~Data() {
        if (m_data != nullptr)
            gpgme_data_release(m_data);
    }
};

// Holds one reference for each key and gives it back at the end. The null that ends GPGME's
// recipient array is popped again before this destructor runs.
struct KeyList {
    std::vector<gpgme_key_t> m_keys;
    ~KeyList() {
        for (gpgme_key_t key : m_keys)
            gpgme_key_unref(key);
    }
};

std::string ErrorText(gpgme_error_t err) {
    // The buffer is zeroed and its last byte is kept out of the call, so a message that is cut
    // short still ends in a terminator.
    char buffer[256] = {};
    gpgme_strerror_r(err, buffer, sizeof buffer - 1);
    return buffer;
}

// Compares only the code part, because a gpgme_error_t also carries the source of the error.
// Secret and public key problems share NoKey, and a missing engine or agent both give NoGnuPG.
// Codes not listed become Failed, with the detail left to the text.
PgpFailure FailureOf(gpgme_error_t err) {
    switch (gpgme_err_code(err)) {
        case GPG_ERR_CANCELED:
        case GPG_ERR_FULLY_CANCELED:
            return PgpFailure::Cancelled;
        case GPG_ERR_NO_SECKEY:
        case GPG_ERR_UNUSABLE_SECKEY:
        case GPG_ERR_NO_PUBKEY:
        case GPG_ERR_UNUSABLE_PUBKEY:
        case GPG_ERR_KEY_EXPIRED:
        case GPG_ERR_CERT_REVOKED:
            return PgpFailure::NoKey;
        case GPG_ERR_INV_ENGINE:
        case GPG_ERR_NO_AGENT:
            return PgpFailure::NoGnuPG;
        default:
            return PgpFailure::Failed;
    }
}

GpgResult Fail(PgpFailure failure, std::string text) {
    GpgResult result;
    result.failure = failure;
    result.strText = std::move(text);
    return result;
}

GpgResult FailWith(gpgme_error_t err) {
    return Fail(FailureOf(err), ErrorText(err));
}

// Looks at the state of the key as a whole. Whether it can sign or encrypt is a separate question
// that the callers ask.
bool Usable(gpgme_key_t key) {
    return key->revoked == 0 && key->expired == 0 && key->disabled == 0 && key->invalid == 0;
}

// The first usable key `name` matches; null when none does.
gpgme_error_t FindKey(gpgme_ctx_t ctx, const std::string& name, bool secret, gpgme_key_t* found) {
    *found = nullptr;
    // The return value tells only whether the listing could start. No match is success with *found
    // null, so callers check both. A key that is found carries a reference the caller must
    // release.
    gpgme_error_t err = gpgme_op_keylist_start(ctx, name.c_str(), secret ? 1 : 0);
    if (err != 0)
        return err;
    gpgme_key_t key = nullptr;
    while (gpgme_op_keylist_next(ctx, &key) == 0) {
        const bool able = secret ? key->can_sign != 0 : key->can_encrypt != 0;
        // The loop runs on after a match, so the listing is read to its end. If three usable keys
        // match, the first is kept and the other two are released at once.
        if (*found == nullptr && Usable(key) && able) {
            *found = key;
        } else {
            gpgme_key_unref(key);
        }
    }
    gpgme_op_keylist_end(ctx);
    return 0;
}

// On success the context belongs to the caller's object, and the default result stands for no
// failure. When the engine check had failed, no context is created and the saved engine text is
// returned.
GpgResult OpenContext(Context& context, bool ready, const std::string& engineError) {
    if (!ready)
        return Fail(PgpFailure::NoGnuPG, engineError);
    gpgme_error_t err = gpgme_new(&context.m_ctx);
    if (err != 0)
        return FailWith(err);
    gpgme_set_protocol(context.m_ctx, GPGME_PROTOCOL_OpenPGP);
    // Armor makes the encrypted output plain ASCII text, fit for a mail body. Text mode treats the
    // input as text, so line ends are handled as such.
    gpgme_set_armor(context.m_ctx, 1);
    gpgme_set_textmode(context.m_ctx, 1);
    return {};
}

GpgResult AddSigner(gpgme_ctx_t ctx, const std::string& signer) {
    if (signer.empty())
        return {};  // gpg's default key
    gpgme_key_t key = nullptr;
    const gpgme_error_t err = FindKey(ctx, signer, true, &key);
    if (err != 0)
        return FailWith(err);
    if (key == nullptr)
        return Fail(PgpFailure::NoKey, "no usable secret key: " + signer);
    // The context takes a reference of its own, so the one from FindKey is released right after.
    gpgme_signers_add(ctx, key);
    gpgme_key_unref(key);
    return {};
}

// What GPGME wrote into `data`.
std::string TakeOutput(gpgme_data_t data) {
    std::string out;
    // Writing left the position at the end of the data. Without going back to the start, the first
    // read would return nothing.
    gpgme_data_seek(data, 0, SEEK_SET);
    char buffer[4096];
    for (;;) {
        const ssize_t n = gpgme_data_read(data, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// Shared by all engine objects, so that the library is set up once in a process.
std::once_flag g_init;

}  // namespace

CGpgEngine::CGpgEngine() {
    std::call_once(g_init, [] {
        // GPGME requires this call before its other functions, because it also initialises the
        // library. The setlocale call with null only asks for the current locale, which is passed
        // on to the engine for such things as passphrase prompts.
        gpgme_check_version(nullptr);
        gpgme_set_locale(nullptr, LC_CTYPE, std::setlocale(LC_CTYPE, nullptr));
    });
    const gpgme_error_t err = gpgme_engine_check_version(GPGME_PROTOCOL_OpenPGP);
    // A missing engine does not make construction fail. Each later operation reports it as NoGnuPG
    // with this text.
    m_bReady = err == 0;
    if (!m_bReady)
        m_strEngineError = ErrorText(err);
}

GpgResult CGpgEngine::ListEncryptionKeys(std::vector<PgpKey>& keys) {
    // Emptied before anything can fail, so the caller never sees keys from an earlier call.
    keys.clear();
    Context context;
    GpgResult opened = OpenContext(context, m_bReady, m_strEngineError);
    if (opened.failure != PgpFailure::None)
        return opened;
    // A null pattern lists the whole public keyring, and 0 asks for public keys.
    gpgme_error_t err = gpgme_op_keylist_start(context.m_ctx, nullptr, 0);
    if (err != 0)
        return FailWith(err);
    gpgme_key_t key = nullptr;
    while (gpgme_op_keylist_next(context.m_ctx, &key) == 0) {
        // The first subkey is the primary key, whose fingerprint identifies the entry, so a key
        // without one is left out.
        if (Usable(key) && key->can_encrypt != 0 && key->subkeys != nullptr) {
            PgpKey entry;
            entry.strFingerprint = key->subkeys->fpr != nullptr ? key->subkeys->fpr : "";
            // Name and address come from the first user ID alone. A key with no user ID is still
            // listed, with both empty.
            if (key->uids != nullptr) {
                entry.strName = key->uids->name != nullptr ? key->uids->name : "";
                entry.strEmail = key->uids->email != nullptr ? key->uids->email : "";
            }
            // Collects every user ID, each followed by a line end: two IDs give "first\nsecond\n".
            for (gpgme_user_id_t uid = key->uids; uid != nullptr; uid = uid->next) {
                if (uid->uid != nullptr) {
                    entry.strUserIds += uid->uid;
                    entry.strUserIds += '\n';
                }
            }
            keys.push_back(std::move(entry));
        }
        gpgme_key_unref(key);
    }
    gpgme_op_keylist_end(context.m_ctx);
    return {};
}

// All recipients must resolve before anything is encrypted: one name without a usable key ends the
// call with NoKey and that name. The signer is added only when sign is set.
GpgResult CGpgEngine::Encrypt(std::string_view plain, const std::vector<std::string>& recipients,
                              bool sign, const std::string& signer) {
    if (recipients.empty())
        return Fail(PgpFailure::NoRecipient, {});
    Context context;
    GpgResult opened = OpenContext(context, m_bReady, m_strEngineError);
    if (opened.failure != PgpFailure::None)
        return opened;
    KeyList keys;
    for (const std::string& name : recipients) {
        gpgme_key_t key = nullptr;
        const gpgme_error_t err = FindKey(context.m_ctx, name, false, &key);
        if (err != 0)
            return FailWith(err);
        if (key == nullptr)
            return Fail(PgpFailure::NoKey, "no usable public key: " + name);
        // From here the list owns the reference, so a later name that fails still releases the
        // keys found before it.
        keys.m_keys.push_back(key);
    }
    keys.m_keys.push_back(nullptr);  // GPGME's list ends in null
    if (sign) {
        GpgResult added = AddSigner(context.m_ctx, signer);
        if (added.failure != PgpFailure::None) {
            // Takes the closing null off on this way out as well, so that only real keys are left
            // to release.
            keys.m_keys.pop_back();
            return added;
        }
    }
    Data in;
    Data out;
    // The final 1 makes GPGME copy the text, so the buffer does not depend on the caller's view.
    gpgme_error_t err = gpgme_data_new_from_mem(&in.m_data, plain.data(), plain.size(), 1);
    if (err == 0)
        err = gpgme_data_new(&out.m_data);
    if (err == 0) {
        // No flags are passed, so gpg applies its own trust rules to the keys. A recipient it
        // turns down on that ground is reported through the invalid recipients below.
        err = sign ? gpgme_op_encrypt_sign(context.m_ctx, keys.m_keys.data(),
                                           static_cast<gpgme_encrypt_flags_t>(0), in.m_data,
                                           out.m_data)
                   : gpgme_op_encrypt(context.m_ctx, keys.m_keys.data(),
                                      static_cast<gpgme_encrypt_flags_t>(0), in.m_data, out.m_data);
    }
    keys.m_keys.pop_back();
    if (err != 0) {
        // This result belongs to the context and lasts only until its next operation, so its text
        // is copied here. The first rejected key, named by fingerprint, says more than the general
        // error.
        gpgme_encrypt_result_t result = gpgme_op_encrypt_result(context.m_ctx);
        if (result != nullptr && result->invalid_recipients != nullptr) {
            const gpgme_invalid_key_t bad = result->invalid_recipients;
            return Fail(PgpFailure::NoKey,
                        ErrorText(bad->reason) + ": " + (bad->fpr != nullptr ? bad->fpr : ""));
        }
        return FailWith(err);
    }
    GpgResult done;
    done.strOutput = TakeOutput(out.m_data);
    return done;
}

// Follows the same path as Encrypt without recipients. An empty signer leaves the choice to gpg's
// default key.
GpgResult CGpgEngine::ClearSign(std::string_view plain, const std::string& signer) {
    Context context;
    GpgResult opened = OpenContext(context, m_bReady, m_strEngineError);
    if (opened.failure != PgpFailure::None)
        return opened;
    GpgResult added = AddSigner(context.m_ctx, signer);
    if (added.failure != PgpFailure::None)
        return added;
    Data in;
    Data out;
    gpgme_error_t err = gpgme_data_new_from_mem(&in.m_data, plain.data(), plain.size(), 1);
    if (err == 0)
        err = gpgme_data_new(&out.m_data);
    if (err == 0)
        err = gpgme_op_sign(context.m_ctx, in.m_data, out.m_data, GPGME_SIG_MODE_CLEAR);
    if (err != 0) {
        gpgme_sign_result_t result = gpgme_op_sign_result(context.m_ctx);
        if (result != nullptr && result->invalid_signers != nullptr)
            return Fail(PgpFailure::NoKey, ErrorText(result->invalid_signers->reason));
        return FailWith(err);
    }
    GpgResult done;
    done.strOutput = TakeOutput(out.m_data);
    // Success with no output is turned into a failure, so a caller never replaces a message with
    // an empty text.
    if (done.strOutput.empty())
        return Fail(PgpFailure::Failed, "gpg wrote no signed text");
    return done;
}

}  // namespace tessora
