#include "core/settings/settings_export.h"

#include <sstream>
#include <string_view>
#include <vector>

#include "core/settings/reg_export.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_store.h"

namespace tessora {
namespace {

// " は設定の保存に使われているﾌｧｲﾙです。別の名前を選んでください"
constexpr const char* kIsStoreFile =
    " \x82\xcd\x90\xdd\x92\xe8\x82\xcc\x95\xdb\x91\xb6\x82\xc9\x8e\x67\x82\xed\x82\xea\x82\xc4\x82"
    "\xa2\x82\xe9\xcc\xa7\xb2\xd9\x82\xc5\x82\xb7\x81\x42\x95\xca\x82\xcc\x96\xbc\x91\x4f\x82\xf0"
    "\x91\x49\x82\xf1\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82\xa2";
// "設定を読めないため書き出せません"
constexpr const char* kStoreUnreadable =
    "\x90\xdd\x92\xe8\x82\xf0\x93\xc7\x82\xdf\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x8f\x91\x82\xab\x8f"
    "\x6f\x82\xb9\x82\xdc\x82\xb9\x82\xf1";
// "設定を書き出せません"
constexpr const char* kCannotExport =
    "\x90\xdd\x92\xe8\x82\xf0\x8f\x91\x82\xab\x8f\x6f\x82\xb9\x82\xdc\x82\xb9\x82\xf1";

// A "/" byte is never the second byte of a Shift_JIS character, so a byte search splits the
// path at its separators.
std::string_view FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

std::string_view BaseOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/// TRUE when `path` reaches `storeFile`: the same file, or, for a file that does not exist at
/// the moment (a journal the store makes and removes), the same name in the same folder.
bool IsStoreFile(IFileSystem& files, const std::string& path, const std::string& storeFile) {
    if (files.SameFile(path, storeFile)) {
        return true;
    }
    return BaseOf(path) == BaseOf(storeFile) &&
           files.SameFile(std::string(FolderOf(path)), std::string(FolderOf(storeFile)));
}

void Fail(SystemError* error, std::string text, std::string osReason = std::string()) {
    if (error != nullptr) {
        error->m_strText = std::move(text);
        error->m_strOsReason = std::move(osReason);
    }
}

}  // namespace

bool ExportSettingsScript(ISettingsStore& store, IFileSystem& files, const std::string& path,
                          SystemError* error) {
    std::string script;
    {
        // Opening the root makes the store's file on a fresh profile, so the comparison below
        // sees it; the key is closed again before the file is written.
        const CSettingsRootKey root = OpenProductKey(store);
        if (!root.IsOpen()) {
            Fail(error, kStoreUnreadable, store.LastError());
            return false;
        }
        for (const std::string& storeFile : store.OpenFiles()) {
            if (IsStoreFile(files, path, storeFile)) {
                Fail(error, path + kIsStoreFile);
                return false;
            }
        }
        std::ostringstream out;
        if (!ExportRegistryScript(root, out)) {
            Fail(error, kCannotExport);
            return false;
        }
        script = std::move(out).str();
    }
    return files.WriteFileReplacing(path, script, error);
}

}  // namespace tessora
