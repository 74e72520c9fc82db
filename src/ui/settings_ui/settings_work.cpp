/*
 * Wraps a caller's reads or writes in a session on the default store and turns failures into
 * messages. RunSettingsWork takes one of two paths: on its own it begins a session and commits or
 * rolls it back, while under a live CSettingsWorkScope it leaves that decision to the owner. The
 * count of live scopes is the shared state that selects the path.
 */
#include "ui/settings_ui/settings_work.h"

#include <memory>

#include "core/settings/settings_store.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"
#include "ui/text/system_error_text.h"

namespace tessora {
namespace {

// A count, not a flag, lets scopes nest: with two alive, ending the inner one leaves 1 and Active
// stays true.
int g_nWorkScopes = 0;  // CSettingsWorkScope objects alive on the UI thread

}  // namespace

CSettingsWorkScope::CSettingsWorkScope() {
    ++g_nWorkScopes;
}

CSettingsWorkScope::~CSettingsWorkScope() {
    --g_nWorkScopes;
}

bool CSettingsWorkScope::Active() {
    return g_nWorkScopes > 0;
}

QString StoreFailureReason(const SystemError& failure, const std::string& fallback) {
    // The fallback fills in only for an empty OS reason, on a copy, so the failure's other details
    // survive.
    if (failure.m_strOsReason.empty() && !fallback.empty()) {
        SystemError withFallback = failure;
        withFallback.m_strOsReason = fallback;
        return SystemErrorText(withFallback);
    }
    return SystemErrorText(failure);
}

QString SettingsReadFailure() {
    return QStringLiteral("設定を読み込めませんでした。既定の値を表示します。");
}

QString SettingsWriteFailure() {
    return QStringLiteral("設定を保存できませんでした。変更は保存されていません。");
}

bool RunSettingsWork(IUserPrompts& prompts, const QString& failure,
                     const std::function<bool(CSettingsKey& root)>& work) {
    const std::shared_ptr<ISettingsStore> store = GetDefaultSettingsStore();
    if (store == nullptr) {
        prompts.ShowError(failure);
        return false;
    }
    if (CSettingsWorkScope::Active()) {
        // Inside the owner's unit of work: its commit decides for all of it.
        bool done = false;
        SystemError why;
        {
            CSettingsRootKey root = OpenProductKey(*store);
            done = root.IsOpen() && work(root);
            // The reason comes from the root key, so it has to be read before this block closes
            // it.
            if (!done)
                why = root.GetLastFailure();
        }
        if (!done)
            prompts.ShowError(failure, StoreFailureReason(why, store->LastError()));
        return done;
    }
    // Holding the session makes the root key join it, so the commit can be asked for here
    // and its result seen.
    const std::shared_ptr<ISettingsSession> session = store->BeginSession();
    // The inner block closes the root key before the session is committed or rolled back; an
    // unopened key leaves done false.
    bool done = false;
    {
        CSettingsRootKey root = OpenProductKey(*store);
        if (root.IsOpen()) {
            done = work(root);
        }
    }
    if (!done) {
        const std::string reason =
            session->LastError().empty() ? store->LastError() : session->LastError();
        // Both accounts of the failure are taken before Rollback, so the message does not depend
        // on what it leaves behind.
        const SystemError why = session->LastFailure();
        session->Rollback();
        prompts.ShowError(failure, StoreFailureReason(why, reason));
        return false;
    }
    if (!session->Commit()) {
        const std::string reason =
            session->LastError().empty() ? store->LastError() : session->LastError();
        prompts.ShowError(failure, StoreFailureReason(session->LastFailure(), reason));
        return false;
    }
    return true;
}

bool SettingTextToSjis(IUserPrompts& prompts, const QString& what, const QString& text,
                       std::string* sjis) {
    QString unencodable;
    *sjis = QStringToSjis(text, &unencodable);
    // The output has been assigned by now even when the result is false, so callers must check the
    // result before using it.
    if (unencodable.isEmpty()) {
        return true;
    }
    prompts.ShowError(
        QStringLiteral("%1 の次の文字は Shift_JIS で表せないため保存できません。\n\n%2")
            .arg(what, unencodable));
    return false;
}

}  // namespace tessora
