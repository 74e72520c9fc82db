#pragma once
/// The headline endings of the file system's failures, shared by every system's file system:
/// a failure reads "<name> を読めません" and so on, in Shift_JIS.

#include <string>

#include "core/system/system_error.h"

namespace tessora::file_texts {

// " を読めません"
constexpr const char* kCannotRead = " \x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1";
// " に書き込めません"
constexpr const char* kCannotWrite =
    " \x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1";
// " を作成できません"
constexpr const char* kCannotCreate =
    " \x82\xf0\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
// " を削除できません"
constexpr const char* kCannotRemove =
    " \x82\xf0\x8d\xed\x8f\x9c\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";

// " をロックできません"
constexpr const char* kCannotLock =
    " \x82\xf0\x83\x8d\x83\x62\x83\x4e\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";

// Why a file that must be the user's own was refused: "<name>" + one of these three + what was
// not done with it ("<name> はシンボリックリンクのため読みません").
// " はシンボリックリンクのため"
constexpr const char* kIsLink =
    " \x82\xcd\x83\x56\x83\x93\x83\x7b\x83\x8a\x83\x62\x83\x4e\x83\x8a\x83\x93\x83\x4e\x82\xcc"
    "\x82\xbd\x82\xdf";
// " は通常のファイルではないため"
constexpr const char* kNotRegular =
    " \x82\xcd\x92\xca\x8f\xed\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xcd\x82\xc8"
    "\x82\xa2\x82\xbd\x82\xdf";
// " は別のユーザーのファイルのため"
constexpr const char* kOtherUsers =
    " \x82\xcd\x95\xca\x82\xcc\x83\x86\x81\x5b\x83\x55\x81\x5b\x82\xcc\x83\x74\x83\x40\x83\x43"
    "\x83\x8b\x82\xcc\x82\xbd\x82\xdf";
// "読みません"
constexpr const char* kSoNotRead = "\x93\xc7\x82\xdd\x82\xdc\x82\xb9\x82\xf1";
// "ロックに使いません"
constexpr const char* kSoNotLocked =
    "\x83\x8d\x83\x62\x83\x4e\x82\xc9\x8e\x67\x82\xa2\x82\xdc\x82\xb9\x82\xf1";

// Fills `error` (when given) with the refusal of the file `sjisName`: why (kIsLink,
// kNotRegular, kOtherUsers) and what was not done (kSoNotRead, kSoNotLocked); no OS reason.
inline void Refuse(SystemError* error, const std::string& sjisName, const char* why,
                   const char* what) {
    if (error != nullptr) {
        error->m_strText = sjisName + why + what;
        error->m_strOsReason.clear();
    }
}

}  // namespace tessora::file_texts
