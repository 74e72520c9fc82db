#pragma once
// Shared by the registry-script tests: an in-memory store and a dump of a key tree.

#include <memory>
#include <string>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"

namespace tessora::regtest {

inline std::shared_ptr<ISettingsStore> NewStore() {
    return std::make_shared<CMemorySettingsStore>();
}

// Every key below `key` with its values (type and bytes in hexadecimal), in enumeration order.
inline void DumpKey(const CSettingsKey& key, const std::string& path, std::string* out) {
    static const char kDigits[] = "0123456789abcdef";
    *out += "[" + path + "]\n";
    for (const SettingsValue& value : key.GetValues()) {
        *out += "  " + value.name + " " + std::to_string(value.type) + " ";
        for (unsigned char c : value.data) {
            *out += kDigits[c >> 4];
            *out += kDigits[c & 15];
        }
        *out += "\n";
    }
    for (DWORD i = 0; i < key.GetSubKeyCount(); ++i) {
        const CSettingsKey child = key.OpenSubKeyAt(i);
        DumpKey(child, path + "\\" + child.GetName(), out);
    }
}

// A profile with every exported value stored: nested address groups, Shift_JIS titles (some
// with a second byte 0x5C), a multi-line signature and template, URLs, all four mailer keys and
// a Reply subkey. Nothing outside the exported set is stored, so that an export and an import
// give back exactly this tree.
inline void FillFixture(ISettingsStore& store) {
    CSettingsRootKey root(store, "Vask", "Tessora");
    root.SetDWord("MailerType", 100);
    root.SetDWord("KanjiCode", 1);
    root.SetDWord("PGPtrayCheck", 1);
    root.SetString("PGPtrayPath", "C:\\PGP\\PGPtray.exe");
    root.SetDWord("ReserveTempPath", 1);
    root.SetString("TempPath", "D:\\\x95\x5c\\");  // D:\表\ ; the 0x5C of 表 is no backslash
    root.SetDWord("UndeleteTemp", 0);
    root.SetDWord("PGPClearClipBord", 0);

    CSettingsKey book = root.CreateSubKey("AddressBook");
    CSettingsKey friends = book.CreateSubKey("Address0");
    friends.SetString("Title", "\x97\x46\x90\x6c");  // 友人
    friends.SetString("Type", "group");
    CSettingsKey yamada = friends.CreateSubKey("Address0");
    yamada.SetString("Title", "\x8e\x52\x93\x63");  // 山田
    yamada.SetString("Type", "address");
    yamada.SetString("Address", "\"Yamada Taro\" <yamada@example.jp>");
    CSettingsKey office = friends.CreateSubKey("Address1");
    office.SetString("Title", "\x89\xef\x8e\xd0");  // 会社
    office.SetString("Type", "group");
    CSettingsKey soft = office.CreateSubKey("Address0");
    soft.SetString("Title", "\x83\x5c\x83\x74\x83\x67\x95\x94");  // ソフト部
    soft.SetString("Type", "address");
    soft.SetString("Address", "soft@example.jp,dev@example.jp");
    CSettingsKey empty = book.CreateSubKey("Address1");
    empty.SetString("Title", "\x8b\xf3");  // 空: a group without members
    empty.SetString("Type", "group");
    empty.SetString("Address", "");
    CSettingsKey boss = book.CreateSubKey("Address2");
    boss.SetString("Title", "Boss \\ \"B\"");
    boss.SetString("Type", "address");
    boss.SetString("Address", "boss@example.com");

    CSettingsKey formats = root.CreateSubKey("Formats");
    formats.SetDWord("Bold", 1);
    formats.SetDWord("Italic", 0);
    formats.SetString("FaceName",
                      "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ ゴシック
    formats.SetDWord("TextColor", 0x000000ff);
    formats.SetDWord("BackColor", 16777215);
    formats.SetDWord("Size", 200);

    const char* adapters[] = {"AlMail16", "AlMail32", "Den8_32", "Normal"};
    DWORD n = 0;
    for (const char* name : adapters) {
        CSettingsKey mailer = root.CreateSubKey(std::string("Mailer\\") + name);
        mailer.SetString("MailerPath", std::string("C:\\Program Files\\") + name + "\\mail.exe");
        mailer.SetString("ExecPath", n == 1 ? "Account1" : "");
        mailer.SetString("AddressPath", "C:\\Mail\\");
        mailer.SetString("SigPath", "C:\\Mail");
        mailer.SetString("AddressAccount", n == 1 ? "Account2" : "");
        mailer.SetString("SigAccount", n == 1 ? "Account1" : "");
        mailer.SetDWord("AddressType", n % 2);
        mailer.SetDWord("SignatureType", n / 2);
        if (std::string(name) == "Normal") {
            mailer.SetString("Charset", "UTF-8");  // the general mailer's own value
        }
        ++n;
    }

    CSettingsKey reply = root.CreateSubKey("Reply");
    reply.SetDWord("AddRe", 0);
    reply.SetDWord("RemoveMLTitle", 1);
    reply.SetDWord("QuoteHeader", 1);
    reply.SetDWord("ReplyFrom", 0);
    reply.SetString("QuoteMark", "| ");
    CSettingsKey tmpl = reply.CreateSubKey("Template0");
    tmpl.SetString("Title", "\x92\xe8\x8c\x5e");  // 定型
    tmpl.SetString("Template", "Dear %s,\r\n\r\n");

    CSettingsKey sig0 = root.CreateSubKey("Signature\\Sig0");
    sig0.SetString("Title", "\x95\x57\x8f\x80");  // 標準
    sig0.SetString("Signature",
                   "-- \r\n\x8e\x52\x93\x63 \x91\xbe\x98\x59 <yamada@example.jp>\r\n"
                   "Vask Software, \x94\x5c\"quoted\" \\path\r\n");  // 山田 太郎, 能
    CSettingsKey sig1 = root.CreateSubKey("Signature\\Sig1");
    sig1.SetString("Title", "\x92\x5a\x82\xa2");  // 短い
    sig1.SetString("Signature", "Taro");

    CSettingsKey url0 = root.CreateSubKey("URL\\URL0");
    url0.SetString("Title", "Vask");
    url0.SetString("URL", "http://www.example.jp/~vask/index.html?a=1&b=%22");
    CSettingsKey url1 = root.CreateSubKey("URL\\URL1");
    url1.SetString("Title", "");
    url1.SetString("URL", "file:///C:\\docs\\");
}

inline std::string Dump(ISettingsStore& store) {
    std::string out;
    const CSettingsRootKey root(store, "Vask", "Tessora");
    DumpKey(root, "", &out);
    return out;
}

}  // namespace tessora::regtest
