#pragma once
/// Reading registry scripts into the settings store: REGEDIT4 files (Shift_JIS) and the
/// system registry editor's "Windows Registry Editor Version 5.00" files (UTF-16LE with BOM).
/// A script is parsed whole first; only a script without any malformed line is applied, and it
/// is applied in one unit of work, so a bad script changes nothing.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings_key.h"
#include "core/settings/settings_store.h"
#include "core/system/system_error.h"
#include "core/types.h"

namespace tessora {

/// Converts UTF-16 text (no BOM, no line ending) to Shift_JIS. Returns FALSE when a character
/// has no Shift_JIS form or the text is not valid UTF-16.
using Utf16ToSjisFn = std::function<bool(std::u16string_view text, std::string* sjis)>;

/// One value line of a script.
struct RegScriptValue {
    std::string name;     ///< empty for the key's default value ("@")
    bool remove = false;  ///< `"name"=-`
    DWORD type = REG_SZ;
    std::string data;  ///< as stored: REG_SZ without terminator, REG_DWORD 4 bytes little-endian
    int line = 0;
};

/// One key line with the value lines that follow it.
struct RegScriptKey {
    std::vector<std::string> path;  ///< levels below the product key; empty for the key itself
    bool remove = false;            ///< `[-...]`: delete the key with its subtree
    int line = 0;
    std::vector<RegScriptValue> values;
};

struct RegScript {
    std::vector<RegScriptKey> keys;
};

/// A malformed line: its 1-based number and what is wrong with it.
struct RegScriptError {
    int line = 0;
    std::string message;
};

/// Parses a whole script. Accepts key lines, `[-key]`, `"name"="text"` with `\\` and `\"`
/// escapes (read character by character, so a double-byte character's second byte 0x5C is no
/// escape), `@=` for the default value, `dword:` with 1-8 hexadecimal digits, `hex:` and
/// `hex(N):` with backslash continuation lines, `"name"=-`, comments (";") and blank lines.
/// `hex(1)`, `hex(2)` and `hex(7)` data of a version 5.00 script are UTF-16LE and converted to
/// Shift_JIS; REG_SZ and REG_EXPAND_SZ data lose their terminating zero. A quoted string that
/// runs past the end of its line continues on the next lines, joined by CR LF, up to its
/// closing quote (older exports wrote multi-line texts so). Keys outside
/// HKEY_CURRENT_USER\Software\Vask\Tessora are errors. `utf16ToSjis` may be empty: a UTF-16
/// script is then an error. Returns TRUE when no line is malformed; otherwise every malformed
/// line is listed in `errors` (in line order) and `script` must not be applied.
bool ParseRegistryScript(std::string_view bytes, const Utf16ToSjisFn& utf16ToSjis,
                         RegScript* script, std::vector<RegScriptError>* errors);

/// The levels of a key path, split at every "\\" found character by character (so the second
/// byte 0x5C of a double-byte name does not split). Empty levels are kept ("A\\\\B" gives "A",
/// "", "B"; "A\\" gives "A", ""); an empty path gives no level.
std::vector<std::string> SplitRegKeyPath(std::string_view path);

/// TRUE when `levels` begins with HKEY_CURRENT_USER, Software, Vask, Tessora (compared ignoring
/// ASCII case); those four are then removed, leaving the levels below the product key. FALSE,
/// with `levels` unchanged, for any other path.
bool StripProductKeyLevels(std::vector<std::string>* levels);

/// Deletes every subkey (with its subtree) and every value of `key`; the key itself stays.
/// FALSE when a deletion failed (what was deleted before stays deleted within the unit of work).
bool ClearSettingsKey(CSettingsKey& key);

/// Applies a parsed script to `store` in one unit of work, in script order: key lines create
/// their key (every missing level), `[-key]` deletes the subtree (deleting the product key
/// itself removes all its values and subkeys), value lines set or delete values. On any store
/// failure nothing is changed, FALSE is returned and `error` says what failed: the line and
/// key in Shift_JIS as the headline, the store's own text (its file's name and SQLite's
/// message, in the system's encoding) as the system's reason.
bool ApplyRegistryScript(const RegScript& script, ISettingsStore& store, SystemError* error);

}  // namespace tessora
