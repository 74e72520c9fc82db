/*
 * Holds the frame's menus, accelerators, tool-bar slots and prompt strings as constant tables,
 * with small functions that hand them out. The command ID is the key that joins them: the same
 * number leads to a command's menu entry, its keys, its button and its prompt. The tables are
 * independent, so a command may be in some and not in others; ID_NEXT_PANE, for example, has a key
 * but no menu entry or prompt. Nothing here changes after it is built, and the returned references
 * and spans stay valid until the program ends.
 */
#include "ui/editor/frame_tables.h"

#include <iterator>

#include "ui/editor/command_ids.h"

namespace tessora {
namespace {

// One row of the prompt table. A row need not belong to a menu item or a button slot:
// ID_KANJI_CODE and IDC_SIGNATURE have prompts but appear in neither.
struct Prompt {
    int id;
    // Both parts in one string, split at the line end: for ID_FILE_SAVE the part before it is the
    // longer status text and the part after it is the short tool tip.
    const char16_t* text;
};

// Status text, a line end, tool tip.
constexpr Prompt kPrompts[] = {
    {ID_FILE_NEW, u"新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {ID_FILE_OPEN, u"既存のﾌｧｲﾙを開く\n開く"},
    {ID_FILE_SAVE, u"作業中のﾌｧｲﾙを保存\n保存"},
    {ID_SETTINGS, u"設定ダイアログを開きます\n設定"},
    {ID_EDIT_CUT, u"選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り"},
    {ID_EDIT_COPY, u"選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-"},
    {ID_EDIT_PASTE, u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け"},
    {ID_EDIT_FIND, u"指定した文字列の検索\n検索"},
    {ID_EDIT_REPEAT, u"直前に行った検索を繰り返す\n次を検索"},
    {ID_EDIT_REPLACE, u"指定した文字列を他の文字列で置換\n置換"},
    {ID_FILE_PRINT, u"作業中のﾌｧｲﾙを印刷\n印刷"},
    {ID_PGP_ENCRYPT, u"選択範囲を暗号化\n暗号化"},
    {ID_PGP_SIGN, u"署名する\n署名"},
    {ID_PGP_ENCRYPT_SIGN, u"選択範囲を暗号化+署名\n暗号化+署名"},
    {ID_KANJI_CODE, u"暗号化/署名時の漢字コードの選択\n漢字コード選択"},
    {ID_MAIL_HEADER, u"ﾍｯﾀﾞ情報の編集\nﾍｯﾀﾞ情報"},
    {ID_MAIL_SEND, u"メールを送信します\n送信"},
    {IDC_SIGNATURE, u"ｼｸﾞﾈﾁｬの選択\nｼｸﾞﾈﾁｬ選択"},
    {ID_VIEW_PGPBAR, u"PGP ﾂｰﾙ ﾊﾞｰの表示/非表示\nPGP ﾂｰﾙ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_MAILBAR, u"ﾒｰﾙ操作 ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾒｰﾙ操作 ﾂｰﾙ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_TOOLBAR, u"ﾒｲﾝ ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾒｲﾝ ﾂｰﾙ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_STATUS_BAR, u"ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_HEADERBAR, u"ﾍｯﾀﾞｰﾊﾞｰの表示または非表示\nﾍｯﾀﾞｰﾊﾞｰの表示/非表示"},
    {ID_EXPORT_SETTINGS, u"設定情報を保存します\n設定情報の保存"},
};

// Main bar slots; 0 is a separator.
constexpr int kMainBarSlots[] = {ID_FILE_NEW,
                                 ID_FILE_OPEN,
                                 ID_FILE_SAVE,
                                 0,
                                 ID_SETTINGS,
                                 0,
                                 ID_EDIT_CUT,
                                 ID_EDIT_COPY,
                                 ID_EDIT_PASTE,
                                 0,
                                 ID_EDIT_FIND,
                                 ID_EDIT_REPEAT,
                                 0,
                                 ID_EDIT_REPLACE,
                                 0,
                                 ID_FILE_PRINT};
// The closing 0 puts a separator after the last button, ahead of whatever the frame adds behind
// the slots. The main bar's list has none and ends with a button.
constexpr int kPGPBarSlots[] = {ID_PGP_ENCRYPT, ID_PGP_SIGN, ID_PGP_ENCRYPT_SIGN, 0};
constexpr int kMailBarSlots[] = {ID_MAIL_HEADER, 0, ID_MAIL_SEND, 0};

}  // namespace

// The main menu; a sub-menu runs from its "*title" entry to the entry with id -1.
const std::vector<MenuDef>& Menus() {
    // Built at the first call and then kept. Code that walks the items must look at `text` before
    // `id`, since 0 has two uses: {nullptr, 0} is a separator, while the "*" entry that starts a
    // sub-menu also carries 0. Each such start needs its {nullptr, -1} further down the same list.
    // The part of a text after the tab is a label for the key and binds nothing; the binding is
    // the command's row in Accelerators(), so a changed key has to be changed in both places.
    static const std::vector<MenuDef> menus = {
        {u"ﾌｧｲﾙ(&F)",
         {{u"新規作成(&N)\tCtrl+N", ID_FILE_NEW},
          {u"開く(&O)...\tCtrl+O", ID_FILE_OPEN},
          {u"上書き保存(&S)\tCtrl+S", ID_FILE_SAVE},
          {u"名前を付けて保存(&A)...", ID_FILE_SAVE_AS},
          {nullptr, 0},
          {u"印刷(&P)...\tCtrl+P", ID_FILE_PRINT},
          {u"印刷ﾌﾟﾚﾋﾞｭｰ(&V)", ID_FILE_PRINT_PREVIEW},
          {u"ﾌﾟﾘﾝﾀの設定(&R)...", ID_FILE_PRINT_SETUP},
          {nullptr, 0},
          {u"設定情報の保存(&R)", ID_EXPORT_SETTINGS},
          {nullptr, 0},
          {u"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT}}},
        {u"編集(&E)",
         {{u"元に戻す(&U)\tCtrl+Z", ID_EDIT_UNDO},
          {nullptr, 0},
          {u"切り取り(&T)\tCtrl+X", ID_EDIT_CUT},
          {u"ｺﾋﾟｰ(&C)\tCtrl+C", ID_EDIT_COPY},
          {u"貼り付け(&P)\tCtrl+V", ID_EDIT_PASTE},
          {u"すべて選択(&L)\tCtrl+A", ID_EDIT_SELECT_ALL},
          {nullptr, 0},
          {u"検索(&F)...\tCtrl+F", ID_EDIT_FIND},
          {u"次を検索(&I)\tF3", ID_EDIT_REPEAT},
          {u"置換(&E)\tCtrl+H", ID_EDIT_REPLACE}}},
        {u"表示(&V)",
         {{u"ﾌｫﾝﾄ(&F)", ID_VIEW_FONT},
          {nullptr, 0},
          {u"*ﾂｰﾙ ﾊﾞｰ(&T)", 0},
          {u"ﾒｲﾝ ﾂｰﾙﾊﾞｰ(&T)", ID_VIEW_TOOLBAR},
          {u"PGP ﾂｰﾙﾊﾞｰ(&T)", ID_VIEW_PGPBAR},
          {u"ﾒｰﾙ操作 ﾂｰﾙﾊﾞｰ(&T)", ID_VIEW_MAILBAR},
          {nullptr, -1},
          {u"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR},
          {u"ﾍｯﾀﾞｰﾊﾞｰ(&H)", ID_VIEW_HEADERBAR}}},
        {u"ﾒｰﾙ(&M)",
         {{u"ﾍｯﾀﾞ情報(&H)", ID_MAIL_HEADER}, {nullptr, 0}, {u"送信(&S)", ID_MAIL_SEND}}},
        {u"PGP(&P)",
         {{u"選択範囲を暗号化(&E)", ID_PGP_ENCRYPT},
          {u"署名(&S)", ID_PGP_SIGN},
          {u"選択範囲を暗号化+署名(&P)", ID_PGP_ENCRYPT_SIGN}}},
        {u"ﾍﾙﾌﾟ(&H)",
         {{u"ﾄﾋﾟｯｸの検索(&H)", ID_HELP_INDEX},
          {nullptr, 0},
          {u"ﾊﾞｰｼﾞｮﾝ情報(Tessora) (&A)...", ID_APP_ABOUT}}},
    };
    return menus;
}

const std::vector<Accel>& Accelerators() {
    // A command with several keys has them all in one row, the one named in the menu first: Undo
    // shows Ctrl+Z there and also answers to Alt+Backspace. Some rows, such as F6 and Shift+F6 for
    // the panes, have no menu entry, so this table is the one place here that names their keys.
    static const std::vector<Accel> accels = {
        {ID_FILE_NEW, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {ID_FILE_OPEN, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {ID_FILE_SAVE, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {ID_FILE_PRINT, {QKeySequence(Qt::CTRL | Qt::Key_P)}},
        {ID_EDIT_UNDO,
         {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {ID_EDIT_CUT,
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {ID_EDIT_COPY,
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {ID_EDIT_PASTE,
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {ID_EDIT_SELECT_ALL, {QKeySequence(Qt::CTRL | Qt::Key_A)}},
        {ID_EDIT_FIND, {QKeySequence(Qt::CTRL | Qt::Key_F)}},
        {ID_EDIT_REPEAT, {QKeySequence(Qt::Key_F3)}},
        {ID_EDIT_REPLACE, {QKeySequence(Qt::CTRL | Qt::Key_H)}},
        {ID_OLE_EDIT_PROPERTIES, {QKeySequence(Qt::ALT | Qt::Key_Return)}},
        {ID_NEXT_PANE, {QKeySequence(Qt::Key_F6)}},
        {ID_PREV_PANE, {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
        {ID_HELP, {QKeySequence(Qt::Key_F1)}},
        {ID_CONTEXT_HELP, {QKeySequence(Qt::SHIFT | Qt::Key_F1)}},
    };
    return accels;
}

// The span points at a constant array with static storage, so it may be kept without copying; its
// length follows the array when a slot is added.
std::span<const int> MainBarSlots() {
    return kMainBarSlots;
}
std::span<const int> PGPBarSlots() {
    return kPGPBarSlots;
}
std::span<const int> MailBarSlots() {
    return kMailBarSlots;
}

// Returns the whole string, line end included, and leaves the splitting to the caller.
// ID_EDIT_UNDO, for example, is in the menu but has no row, so it gives an empty string.
QString CommandPrompt(int id) {
    // A plain scan in which the first match wins, so a second row with the same ID would never be
    // seen.
    for (const Prompt& p : kPrompts)
        if (p.id == id)
            return QString::fromUtf16(p.text);
    return {};
}

}  // namespace tessora
