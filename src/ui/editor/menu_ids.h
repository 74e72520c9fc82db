#pragma once
/// Command IDs of the edit and PGP items in the context menus (the same numbers as the main
/// menu's commands).

namespace tessora::menu_ids {

inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_PGP_SIGN = 32772;
inline constexpr int ID_PGP_ENCRYPT_SIGN = 32773;
inline constexpr int ID_PGP_ENCRYPT = 32774;

/// First and last ID of the items that insert a text.
inline constexpr int ID_INSERT_FIRST = 10000;
inline constexpr int ID_INSERT_LAST = 32767;

/// True for an ID of the insertion range.
constexpr bool IsInsertionId(int id) {
    return id >= ID_INSERT_FIRST && id <= ID_INSERT_LAST;
}

}  // namespace tessora::menu_ids
