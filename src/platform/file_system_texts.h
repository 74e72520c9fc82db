#pragma once
/// The headline endings of the file system's failures, shared by every system's file system:
/// a failure reads "<name> を読めません" and so on, in Shift_JIS.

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

}  // namespace tessora::file_texts
