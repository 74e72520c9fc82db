/*
 * Creates a message file under a short numbered name that nothing else in the folder uses yet. The
 * shorter overload picks a random starting number and passes it to the longer one, which tries
 * each number once, wrapping round at the end. Whether a name is free is decided by CreateNewFile
 * itself, so there is no separate check that another program could slip in behind.
 */
#include "core/app/temp_message_file.h"

#include <random>

namespace tessora {
namespace {

// ": ﾌｫﾙﾀﾞがありません。"
constexpr const char* kNoFolder =
    ": \xcc\xab\xd9\xc0\xde\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// " に一時ﾌｧｲﾙを作成できません (空いている名前がありません)"
constexpr const char* kNoFreeName =
    " \x82\xc9\x88\xea\x8e\x9e\xcc\xa7\xb2\xd9\x82\xf0\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc\x82"
    "\xb9\x82\xf1 (\x8b\xf3\x82\xa2\x82\xc4\x82\xa2\x82\xe9\x96\xbc\x91\x4f\x82\xaa\x82\xa0\x82\xe8"
    "\x82\xdc\x82\xb9\x82\xf1)";

// Takes the lowest four bits each round and puts the digit in front: 0x1A gives "A", then "1A", so
// "tsr1A.TMP". There are no leading zeros, and the do-while yields one digit even for 0.
std::string TempName(std::uint32_t number) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), kHex[number & 0xF]);
        number >>= 4;
    } while (number != 0);
    return "tsr" + digits + ".TMP";
}

void SetError(SystemError* error, std::string text) {
    if (error != nullptr) {
        error->m_strText = std::move(text);
        // Dropped so that a system reason from an earlier call is not shown with this text.
        error->m_strOsReason.clear();
    }
}

}  // namespace

bool CreateTempMessageFile(IFileSystem& files, const std::string& folder, std::string_view bytes,
                           std::string* path, SystemError* error) {
    // Like the system's own temporary names: a varying start, so two editors rarely meet.
    std::random_device seed;
    std::uniform_int_distribution<std::uint32_t> pick(1, kTempMessageNames);
    return CreateTempMessageFile(files, folder, bytes, pick(seed), path, error);
}

bool CreateTempMessageFile(IFileSystem& files, const std::string& folder, std::string_view bytes,
                           std::uint32_t first, std::string* path, SystemError* error) {
    // Cleared first, so that each failing return leaves an empty path.
    path->clear();
    if (!files.IsDirectory(folder.empty() ? std::string(".") : folder)) {
        SetError(error, folder + kNoFolder);
        return false;
    }
    // "/" is never the second byte of a Shift_JIS character.
    const std::string prefix =
        folder.empty() ? std::string() : (folder.back() == '/' ? folder : folder + "/");
    // Zero-based, so that the modulo can wrap: 1 becomes 0, 0xFFFF becomes 0xFFFE and 0x10000
    // becomes 0 again. A `first` of 0 is caught because subtracting 1 would wrap the unsigned
    // value.
    const std::uint32_t start = (first == 0 ? 0 : first - 1) % kTempMessageNames;
    for (std::uint32_t i = 0; i < kTempMessageNames; ++i) {
        // The + 1 returns to the range 1 to FFFF. With a start of 0xFFFE the first try is
        // "tsrFFFF.TMP" and the second "tsr1.TMP".
        const std::string candidate = prefix + TempName((start + i) % kTempMessageNames + 1);
        switch (files.CreateNewFile(candidate, bytes, error)) {
            case NewFileResult::Created:
                *path = candidate;
                // The same `error` was handed to the attempts on taken names, so nothing of theirs
                // may remain after a success.
                if (error != nullptr) {
                    error->Clear();
                }
                return true;
            case NewFileResult::NameTaken:
                continue;
            // Ends the search, as only a taken name is a reason to try the next; `error` stays as
            // CreateNewFile left it.
            case NewFileResult::Failed:
                return false;
        }
    }
    SetError(error, folder + kNoFreeName);
    return false;
}

}  // namespace tessora
