// The settings store on the real registry (Wine's, under the tests): the key operations keep
// the registry's own semantics, and what the store wrote is what the system's reg tool sees.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/system_error_print.h"
#include "platform/settings_location.h"
#include "platform/windows/windows_registry_store.h"
#include "windows_test_support.h"

namespace tessora {
namespace {

// Each test gets a fixture with a store rooted at a key of its own under HKEY_CURRENT_USER, so
// runs share no state with each other or with real settings. A test opens the product key through
// Root(), writes and reads through the key objects, and in places checks the same data past the
// store, with raw registry calls or reg.exe. Writers sit in an inner scope where a later read must
// come from the registry and not from an object still open. Teardown deletes the whole tree,
// whatever a test left in it.
class RegistryStoreTest : public ::testing::Test {
  protected:
    // The random number gives a key such as Software\TessoraTests\run123, so a run that was killed
    // before its teardown leaves nothing that the next run is likely to meet.
    RegistryStoreTest() {
        std::random_device random;
        m_top = L"Software\\TessoraTests\\run" + std::to_wstring(random());
        m_store = std::make_unique<CRegistrySettingsStore>(m_top);
    }
    // The store is destroyed before the tree is deleted, so that it cannot act on the key any
    // more. The result of the deletion is ignored, since a test may have written nothing.
    ~RegistryStoreTest() override {
        m_store.reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_top.c_str());
    }

    // Opens the product key anew at each call. The two names end up below m_top, as
    // run123\Software\Vask\Tessora, the path that ProductKeyName() and the raw registry check
    // spell out by hand.
    CSettingsRootKey Root() { return CSettingsRootKey(*m_store, "Vask", "Tessora"); }

    /// The product key as the system's tools name it.
    std::wstring ProductKeyName() const { return L"HKCU\\" + m_top + L"\\Software\\Vask\\Tessora"; }

    // Path below HKEY_CURRENT_USER, without the root's name. The raw calls take it as it is, and
    // ProductKeyName() puts HKCU in front for reg.exe.
    std::wstring m_top;
    std::unique_ptr<CRegistrySettingsStore> m_store;
};

// Covers both forms of GetString, into a std::string and into a fixed buffer, and the rule for
// defaults: a value that is missing or does not fit gives the default and returns false, while a
// stored empty text counts as found.
TEST_F(RegistryStoreTest, ValuesReadBackAsWrittenWithTheReadersDefaults) {
    // "設定"
    const std::string japanese = "\x90\xdd\x92\xe8";
    {
        // This root closes at the end of the block, so the reads below go through a newly opened
        // key.
        CSettingsRootKey root = Root();
        ASSERT_TRUE(root.IsOpen()) << root.GetLastFailure();
        EXPECT_EQ(root.GetDWord("MailerType", 2), 2u) << "a fresh profile gives the default";
        EXPECT_TRUE(root.SetString("FontName", "MSPG"));
        EXPECT_TRUE(root.SetString("Empty", ""));
        // Longer than any small fixed read buffer: the std::string read must return all 5000
        // characters, and the 260-byte buffer below must refuse them.
        EXPECT_TRUE(root.SetString("Long", std::string(5000, 'x')));
        EXPECT_TRUE(root.SetString("Japanese", japanese));
        EXPECT_TRUE(root.SetDWord("MailerType", 100));
    }
    CSettingsRootKey root = Root();
    std::string text;
    EXPECT_TRUE(root.GetString("FontName", text, "System"));
    EXPECT_EQ(text, "MSPG") << "a longer default does not show through";
    // Stale bytes would show here: "System" is longer than "MSPG", so a default copied in first
    // and overwritten without a terminator would read "MSPGem".
    char buffer[32];
    EXPECT_TRUE(root.GetString("FontName", buffer, sizeof buffer, "System"));
    EXPECT_STREQ(buffer, "MSPG");
    EXPECT_TRUE(root.GetString("Empty", text, "default"));
    EXPECT_EQ(text, "") << "an empty text is not the default";
    EXPECT_TRUE(root.GetString("Long", text, ""));
    EXPECT_EQ(text.size(), 5000u);
    char small[260];
    EXPECT_FALSE(root.GetString("Long", small, sizeof small, ".\\"));
    EXPECT_STREQ(small, ".\\") << "a text that does not fit gives the default";
    EXPECT_TRUE(root.GetString("Japanese", text, ""));
    EXPECT_EQ(text, japanese);
    EXPECT_EQ(root.GetDWord("MailerType", 2), 100u);
    // False tells the caller that the value is absent, yet the text is still set to the default,
    // so the earlier contents of the variable do not survive.
    EXPECT_FALSE(root.GetString("Missing", text, "dflt"));
    EXPECT_EQ(text, "dflt");

    // Other programs read the same text: UTF-16 in the registry (the system adds the terminator
    // a wide text is read with).
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, (m_top + L"\\Software\\Vask\\Tessora").c_str(), 0,
                              KEY_READ, &key),
              ERROR_SUCCESS);
    // Zeroed, with room for 16 units, so the two characters can be compared by length whether or
    // not a terminator was stored.
    wchar_t wide[16] = {};
    ::DWORD size = sizeof wide;
    ::DWORD type = 0;
    EXPECT_EQ(
        ::RegQueryValueExW(key, L"Japanese", nullptr, &type, reinterpret_cast<BYTE*>(wide), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<::DWORD>(REG_SZ));
    // Two characters and the terminator make 3 units, which is 6 bytes, so the stored size
    // includes the terminator.
    EXPECT_EQ(size, 3 * sizeof(wchar_t));
    EXPECT_EQ(std::wstring(wide, 2), L"\u8a2d\u5b9a");
    ::RegCloseKey(key);
}

// Looks at the values from another process, which proves the key path, the value types and the
// text without using the store's own reader.
TEST_F(RegistryStoreTest, TheSystemsRegToolSeesWhatTheStoreWrote) {
    {
        CSettingsRootKey root = Root();
        // True asks for the missing keys to be created, here two levels in one call.
        CSettingsKey mailer = root.OpenSubKey("Mailer\\AlMail32", true);
        ASSERT_TRUE(mailer.IsOpen());
        EXPECT_TRUE(mailer.SetString("MailerPath", "C:\\Al Mail\\AlMail.exe"));
        EXPECT_TRUE(mailer.SetDWord("AddressType", 1));
    }
    long exitCode = 0;
    // The key is in quotes to stay one argument. RunForOutput also collects the error stream, so a
    // failing query prints its reason in the assertion message.
    const std::string output = test::RunForOutput(
        L"reg.exe query \"" + ProductKeyName() + L"\\Mailer\\AlMail32\"", &exitCode);
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("MailerPath"), std::string::npos) << output;
    EXPECT_NE(output.find("REG_SZ"), std::string::npos) << output;
    EXPECT_NE(output.find("C:\\Al Mail\\AlMail.exe"), std::string::npos) << output;
    EXPECT_NE(output.find("AddressType"), std::string::npos) << output;
    EXPECT_NE(output.find("REG_DWORD"), std::string::npos) << output;
    // reg.exe prints a DWORD in hexadecimal, so the stored 1 appears as 0x1.
    EXPECT_NE(output.find("0x1"), std::string::npos) << output;
}

TEST_F(RegistryStoreTest, SubkeysEnumerateInTheRegistrysOrderAndDeleteWhole) {
    CSettingsRootKey root = Root();
    CSettingsKey book = root.OpenSubKey("AddressBook", true);
    // Created out of order and with mixed case, so that neither creation order nor a
    // case-sensitive sort could give the expected list.
    for (const char* name : {"Address2", "Address10", "address1", "Address_"}) {
        CSettingsKey entry = book.CreateSubKey(name);
        ASSERT_TRUE(entry.IsOpen()) << name;
        EXPECT_TRUE(entry.SetString("Title", name));
    }
    ASSERT_EQ(book.GetSubKeyCount(), 4u);
    std::vector<std::string> names;
    for (DWORD i = 0; i < book.GetSubKeyCount(); ++i) {
        names.push_back(book.OpenSubKeyAt(i).GetName());
    }
    // Ignoring case: "address1" < "Address10" < "Address2" < "Address_" ("_" after digits).
    EXPECT_EQ(names, (std::vector<std::string>{"address1", "Address10", "Address2", "Address_"}));
    // Valid indexes for four subkeys are 0 to 3. An index past the end gives a key that is not
    // open.
    EXPECT_FALSE(book.OpenSubKeyAt(4).IsOpen());
    EXPECT_TRUE(book.OpenSubKey("ADDRESS2", false).IsOpen()) << "names ignore case";

    // Gives Address2 nested keys, so the deletion below has to remove a tree and not just a leaf.
    // The objects book and deep are still open when it happens.
    CSettingsKey deep = book.OpenSubKey("Address2\\Level2\\Level3", true);
    ASSERT_TRUE(deep.IsOpen());
    EXPECT_TRUE(deep.SetDWord("x", 1));
    EXPECT_TRUE(root.DeleteSubKey("AddressBook"));
    EXPECT_FALSE(root.OpenSubKey("AddressBook", false).IsOpen());
    EXPECT_TRUE(root.DeleteSubKey("AddressBook")) << "a missing key is gone as well";

    // No Signature key exists yet, so this shows that recreating also works when there is nothing
    // to delete first.
    CSettingsKey recreated = root.RecreateSubKey("Signature");
    EXPECT_TRUE(recreated.IsOpen());
    EXPECT_EQ(recreated.GetSubKeyCount(), 0u);
    CSettingsKey formats = root.OpenSubKey("Formats", false);
    EXPECT_FALSE(formats.IsOpen());
    // Reading through a key that did not open is allowed and gives the caller's default, so
    // readers need no check of their own.
    EXPECT_EQ(formats.GetDWord("Width", 7), 7u);
}

TEST_F(RegistryStoreTest, ATextUtf16CannotHoldIsRefusedWithAReason) {
    CSettingsRootKey root = Root();
    // A lead byte without its trail byte is no Shift_JIS text.
    EXPECT_FALSE(root.SetString("Broken", "abc\x82"));
    // The reason is read straight after the refused write, before another call on the root can
    // change it.
    EXPECT_FALSE(root.GetLastFailure().Empty());
    std::string text;
    EXPECT_FALSE(root.GetString("Broken", text, "dflt")) << "nothing was stored";
}

// Uses nothing of the fixture's random key: the expected path is the real one, without the m_top
// prefix.
TEST_F(RegistryStoreTest, TheUserStoreIsTheProductKeyOfTheCurrentUser) {
    EXPECT_EQ(SettingsFilePath(), "HKEY_CURRENT_USER\\Software\\Vask\\Tessora");
}

}  // namespace
}  // namespace tessora
