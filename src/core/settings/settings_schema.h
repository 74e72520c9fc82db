#pragma once
/// Every key and value the editor keeps below the product key, which is
/// HKEY_CURRENT_USER\Software\Vask\Tessora, with its type and the default its readers pass.
/// Readers, writers and the export take names and defaults from here, e.g.
/// `key.GetDWord(kMailerType.name, kMailerType.def)` or `ReadSetting(key, kMailerType)`.
/// Defaults are never written: a value that was never stored is read with its default. Key
/// names are relative to the product key unless stated.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings_key.h"
#include "core/settings/settings_store.h"
#include "core/types.h"

namespace tessora {

/// A REG_DWORD value and its readers' default.
struct DWordSetting {
    const char* name;
    DWORD def;
};

/// A REG_SZ value (Shift_JIS, stored without terminator) and its readers' default.
struct StringSetting {
    const char* name;
    const char* def;
};

/// Either kind, for tables that list values of both kinds in one order.
struct SettingDef {
    const char* name;
    DWORD type;  // REG_DWORD or REG_SZ
    DWORD dwordDef;
    const char* stringDef;

    constexpr SettingDef(const DWordSetting& s)  // NOLINT: tables list both kinds
        : name(s.name), type(REG_DWORD), dwordDef(s.def), stringDef("") {}
    constexpr SettingDef(const StringSetting& s)  // NOLINT
        : name(s.name), type(REG_SZ), dwordDef(0), stringDef(s.def) {}
};

// ---- The product key ---------------------------------------------------------------------

/// The names CSettingsRootKey is always opened with.
inline constexpr const char* kMakerName = "Vask";
inline constexpr const char* kProductName = "Tessora";

/// Kind of the mailer adapter: 1 Al-Mail16, 2 Al-Mail32, 3 Denshin8, 100 general mailer.
inline constexpr DWordSetting kMailerType{"MailerType", 2};
/// Kanji code of text exchanged with PGP: 0 JIS, 1 Shift_JIS.
inline constexpr DWordSetting kKanjiCode{"KanjiCode", 0};
/// Start PGPtray when the view is created and it is not running.
inline constexpr DWordSetting kPGPtrayCheck{"PGPtrayCheck", 0};
/// Program file of PGPtray.
inline constexpr StringSetting kPGPtrayPath{"PGPtrayPath", ""};
/// Empty the clipboard after a PGP command.
inline constexpr DWordSetting kPGPClearClipBord{"PGPClearClipBord", 1};
/// Temporary message files go to TempPath instead of the system's temporary folder.
inline constexpr DWordSetting kReserveTempPath{"ReserveTempPath", 0};
/// Folder for temporary message files; read into kTempPathBufferSize bytes.
inline constexpr StringSetting kTempPath{"TempPath", ".\\"};
/// The adapter must not remove a temporary file after the hand-over.
inline constexpr DWordSetting kUndeleteTemp{"UndeleteTemp", 0};

/// 1 once the first start has told the user that no mailer is chosen yet and the default one
/// cannot work on this system, so that it is told once (core/app/first_start.h). Not part of the
/// settings list, so not exported.
inline constexpr DWordSetting kMailerNoticeGiven{"MailerNoticeGiven", 0};

/// Buffer size of the fixed-buffer read of TempPath (a longer text reads as the default).
inline constexpr DWORD kTempPathBufferSize = 260;

/// The product key's values in the order of the settings list.
inline constexpr SettingDef kProductSettings[] = {
    kMailerType,       kKanjiCode,       kPGPtrayCheck, kPGPtrayPath,
    kPGPClearClipBord, kReserveTempPath, kTempPath,     kUndeleteTemp,
};

// ---- Mailer\<adapter> --------------------------------------------------------------------

inline constexpr const char* kMailerKey = "Mailer";

/// One adapter's key: its kind (the MailerType value), its name below Mailer and its path
/// below the product key.
struct MailerKeyDef {
    DWORD kind;
    const char* name;
    const char* path;
};
inline constexpr MailerKeyDef kAlMail16Key{1, "AlMail16", "Mailer\\AlMail16"};
inline constexpr MailerKeyDef kAlMail32Key{2, "AlMail32", "Mailer\\AlMail32"};
inline constexpr MailerKeyDef kDen8Key{3, "Den8_32", "Mailer\\Den8_32"};
inline constexpr MailerKeyDef kNormalMailerKey{100, "Normal", "Mailer\\Normal"};
inline constexpr MailerKeyDef kMailerKeys[] = {kAlMail16Key, kAlMail32Key, kDen8Key,
                                               kNormalMailerKey};

/// The adapter key for a kind; nullptr for an unknown kind.
const MailerKeyDef* FindMailerKey(DWORD kind);

inline constexpr StringSetting kMailerPath{"MailerPath", ""};
inline constexpr StringSetting kExecPath{"ExecPath", ""};
inline constexpr StringSetting kAddressPath{"AddressPath", ""};
inline constexpr StringSetting kSigPath{"SigPath", ""};
inline constexpr StringSetting kAddressAccount{"AddressAccount", ""};
inline constexpr StringSetting kSigAccount{"SigAccount", ""};
/// 0 own address book, 1 the mailer's address files.
inline constexpr DWordSetting kAddressType{"AddressType", 0};
/// 0 own signatures, 1 the mailer's signatures.
inline constexpr DWordSetting kSignatureType{"SignatureType", 0};
/// Linux only: the Wine prefix (a folder) a Windows mailer program (".exe") runs in when
/// WINEPREFIX is not set; empty: Wine's own default prefix.
inline constexpr StringSetting kWinePrefix{"WinePrefix", ""};

/// Only in Mailer\Normal: the charset of the general mailer's messages, "auto" (the charset
/// of the file the mailer gave, the locale's for a new message), "Shift_JIS", "UTF-8" or
/// "ISO-2022-JP". The export writes it after the eight values every adapter key holds.
inline constexpr StringSetting kNormalCharset{"Charset", "auto"};

/// The values every adapter key holds, in the order of the settings list (WinePrefix is
/// written only once it has been set).
inline constexpr SettingDef kMailerSettings[] = {
    kMailerPath,     kExecPath,   kAddressPath,   kSigPath,   kAddressAccount,
    kSigAccount,     kAddressType, kSignatureType, kWinePrefix,
};

// ---- Lists: AddressBook, Signature, URL ---------------------------------------------------

/// A list kept as numbered subkeys "<prefix><n>" (decimal, no leading zeros, from 0); read in
/// the order of the numbers (ListEntriesInOrder), always rewritten whole.
struct ListKeyDef {
    const char* name;          // the list's key below the product key
    const char* entryPrefix;   // "Address" for "Address%d"
    const char* entryPattern;  // the printf pattern of the entry names
};
inline constexpr ListKeyDef kAddressBookKey{"AddressBook", "Address", "Address%d"};
inline constexpr ListKeyDef kSignatureKey{"Signature", "Sig", "Sig%d"};
inline constexpr ListKeyDef kUrlKey{"URL", "URL", "URL%d"};

/// The name of entry `index` of a list: EntryKeyName(kAddressBookKey, 10) is "Address10".
std::string EntryKeyName(const ListKeyDef& list, std::size_t index);

/// The open entries of a list key in the order they were written. The store enumerates names
/// as the registry does ("Sig10" before "Sig2"), so entries named "<prefix><number>" (the
/// names every writer of a list uses) are put in the order of their numbers, in the places
/// the store listed such entries at; entries of any other name keep their place. Without this a list of more than ten entries would come back
/// reordered, and every save would shuffle it further. A closed `list` gives no entries.
std::vector<CSettingsKey> ListEntriesInOrder(const CSettingsKey& list, const ListKeyDef& def);

/// Address book entry values. Type is exactly "address" or "group" (compared case-sensitively;
/// any other entry is skipped); Address is not written for groups. A group's members are its
/// own numbered subkeys, to any depth.
inline constexpr StringSetting kAddressEntryTitle{"Title", ""};
inline constexpr StringSetting kAddressEntryType{"Type", ""};
inline constexpr StringSetting kAddressEntryAddress{"Address", ""};
inline constexpr const char* kAddressEntryTypeAddress = "address";
inline constexpr const char* kAddressEntryTypeGroup = "group";

/// Signature entry values; the text's lines are separated by CR LF.
inline constexpr StringSetting kSignatureEntryTitle{"Title", ""};
inline constexpr StringSetting kSignatureEntryText{"Signature", ""};

/// URL entry values.
inline constexpr StringSetting kUrlEntryTitle{"Title", ""};
inline constexpr StringSetting kUrlEntryUrl{"URL", ""};

// ---- Reply --------------------------------------------------------------------------------

inline constexpr const char* kReplyKey = "Reply";
inline constexpr DWordSetting kAddRe{"AddRe", 1};
inline constexpr DWordSetting kRemoveMLTitle{"RemoveMLTitle", 1};
inline constexpr DWordSetting kQuoteHeader{"QuoteHeader", 0};
inline constexpr DWordSetting kReplyFrom{"ReplyFrom", 0};
inline constexpr StringSetting kQuoteMark{"QuoteMark", ">"};
inline constexpr SettingDef kReplySettings[] = {kAddRe, kRemoveMLTitle, kQuoteHeader, kReplyFrom,
                                                kQuoteMark};
/// Values of a subkey of Reply (the editor creates none; the export writes any that exist).
inline constexpr StringSetting kReplyTemplateTitle{"Title", ""};
inline constexpr StringSetting kReplyTemplateText{"Template", ""};

// ---- Formats ------------------------------------------------------------------------------

inline constexpr const char* kFormatsKey = "Formats";
inline constexpr DWordSetting kBold{"Bold", 0};
inline constexpr DWordSetting kItalic{"Italic", 0};
/// Font face name; read into kFaceNameBufferSize bytes.
inline constexpr StringSetting kFaceName{"FaceName", "System"};
/// Character height in twips.
inline constexpr DWordSetting kSize{"Size", 270};
/// Colours as 0x00BBGGRR.
inline constexpr DWordSetting kTextColor{"TextColor", 0};
inline constexpr DWordSetting kBackColor{"BackColor", 0xFFFFFF};
inline constexpr DWORD kFaceNameBufferSize = 32;
inline constexpr SettingDef kFormatsSettings[] = {kBold, kItalic,    kFaceName,
                                                  kSize, kTextColor, kBackColor};

// ---- Position -----------------------------------------------------------------------------

inline constexpr const char* kPositionKey = "Position";
/// In Position itself: save the layout on close and restore it at start.
inline constexpr DWordSetting kSavePosition{"SavePosition", 0};

/// Subkeys of Position.
inline constexpr const char* kPositionMainKey = "Main";  // frame rectangle only
inline constexpr const char* kPositionToolKey = "Tool";  // main tool bar
inline constexpr const char* kPositionPGPKey = "PGP";    // PGP tool bar
inline constexpr const char* kPositionMailKey = "Mail";  // mail-operation tool bar
inline constexpr const char* kPositionHeadKey = "Head";  // header bar: Visible only
inline constexpr const char* kPositionBarKeys[] = {kPositionToolKey, kPositionPGPKey,
                                                   kPositionMailKey};

/// The visible style bit as stored; a bar is hidden at start for any other value.
inline constexpr DWORD kBarVisibleBit = 0x10000000;

inline constexpr DWordSetting kLeft{"Left", 0};
inline constexpr DWordSetting kTop{"Top", 0};
inline constexpr DWordSetting kRight{"Right", 0};
inline constexpr DWordSetting kBottom{"Bottom", 0};
inline constexpr DWordSetting kFloting{"Floting", 0};
inline constexpr DWordSetting kStyle{"Style", 0};
inline constexpr DWordSetting kVisible{"Visible", kBarVisibleBit};
/// The seven values of a tool bar key (Main has the first four, Head only Visible).
inline constexpr SettingDef kBarSettings[] = {kLeft,    kTop,   kRight,  kBottom,
                                              kFloting, kStyle, kVisible};

// ---- Reading and writing through the table ------------------------------------------------

/// The stored DWORD or the setting's default (also for a key without handle).
DWORD ReadSetting(const CSettingsKey& key, const DWordSetting& setting);
/// The stored text of any length, or the setting's default.
std::string ReadSetting(const CSettingsKey& key, const StringSetting& setting);
/// Stores the value; FALSE for a key without handle or a failed write.
bool WriteSetting(CSettingsKey& key, const DWordSetting& setting, DWORD value);
bool WriteSetting(CSettingsKey& key, const StringSetting& setting, std::string_view value);

}  // namespace tessora
