#pragma once
/// The numbers of the editor's commands. Menu items, tool-bar buttons and accelerators carry
/// them (QAction::data()), and the command router dispatches on them, so a number never changes.

namespace tessora {

enum CommandId : int {
    // The program's own commands.
    ID_MAIL_SEND = 32769,
    ID_MAIL_HEADER = 32770,
    ID_SETTINGS = 32771,
    ID_PGP_SIGN = 32772,
    ID_PGP_ENCRYPT_SIGN = 32773,
    ID_PGP_ENCRYPT = 32774,
    ID_VIEW_FONT = 32775,
    ID_EXPORT_SETTINGS = 32779,
    ID_VIEW_PGPBAR = 32787,
    ID_VIEW_MAILBAR = 32788,
    ID_KANJI_CODE = 32789,

    // Controls and bars.
    ID_VIEW_HEADERBAR = 104,
    IDC_SIGNATURE_LABEL = 1004,
    IDC_SIGNATURE = 1082,

    // Commands whose numbers the window framework fixed.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPEAT = 57640,
    ID_EDIT_REPLACE = 57641,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_OLE_EDIT_PROPERTIES = 57860,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,

    // Status bar indicators.
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
    ID_INDICATOR_KANA = 59142,
};

/// Control-bar style bits as stored under Position\...\Style.
enum BarStyle : unsigned {
    CBRS_TOOLTIPS = 0x0010,
    CBRS_FLYBY = 0x0020,
    CBRS_ALIGN_LEFT = 0x1000,
    CBRS_ALIGN_TOP = 0x2000,
    CBRS_ALIGN_RIGHT = 0x4000,
    CBRS_ALIGN_BOTTOM = 0x8000,
};

/// The window-visible bit: a stored Visible value shows its bar exactly when it equals this.
inline constexpr unsigned kBarVisible = 0x10000000;

}  // namespace tessora
