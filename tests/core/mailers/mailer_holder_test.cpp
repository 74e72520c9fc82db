// The holder of the current adapter: replacing, copying from a settings page's adapter, Send
// and the start-up choice from MailerType.

#include "core/mailers/mailer_holder.h"

#include <gtest/gtest.h>

#include "core/mailers/mailer_factory.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_services.h"

namespace tessora {
namespace {

using testing::FakeServices;

// Type 0 stands for "no adapter", which is free for this use because the factory makes nothing for
// code 0.
TEST(MailerHolderTest, StartsEmptyAndSendWithoutAdapterFails) {
    FakeServices fakes;
    CMailerHolder holder(fakes.Bundle());
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(holder.GetType(), 0u);
    EXPECT_FALSE(holder.Send("/tmp/x"));
}

TEST(MailerHolderTest, ReplaceMakesTheKindCurrentOrLeavesNone) {
    FakeServices fakes;
    CMailerHolder holder(fakes.Bundle());
    EXPECT_TRUE(holder.Replace(3));
    EXPECT_EQ(holder.GetType(), 3u);
    // A failed Replace does not keep the old adapter: kind 3 was current and is gone afterwards.
    // Callers must be ready for a null Get after a false result.
    EXPECT_FALSE(holder.Replace(4));
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_TRUE(holder.Replace(100));
    EXPECT_FALSE(holder.Send("/tmp/y")) << "the general mailer has no program set";
}

TEST(MailerHolderTest, CopyFromTakesTheKindAndSettingsButNotTheRemovalFlag) {
    FakeServices fakes;
    CMailerHolder holder(fakes.Bundle());
    // Starts with another kind than the page's, so the copy has to exchange the adapter itself and
    // not just its fields.
    holder.Replace(2);
    auto page = CreateMailer(100, fakes.Bundle());
    page->m_strMailerPath = "mailer";
    page->m_strAddressPath = "a";
    page->m_strSigPath = "s";
    page->m_strExecPath = "e";
    page->m_strAddressAccount = "aa";
    page->m_strSigAccount = "sa";
    page->m_nAddressType = 1;
    page->m_nSignatureType = 1;
    page->m_bRemoveAfterSend = false;

    holder.CopyFrom(*page);
    CMailer* current = holder.Get();
    ASSERT_NE(current, nullptr);
    // The holder needs an object of its own, because the page's adapter is owned by the page and
    // may be destroyed before the holder.
    ASSERT_NE(current, page.get());
    EXPECT_EQ(current->GetType(), 100u);
    EXPECT_EQ(current->m_strMailerPath, "mailer");
    EXPECT_EQ(current->m_strAddressPath, "a");
    EXPECT_EQ(current->m_strSigPath, "s");
    EXPECT_EQ(current->m_strExecPath, "e");
    EXPECT_EQ(current->m_strAddressAccount, "aa");
    EXPECT_EQ(current->m_strSigAccount, "sa");
    EXPECT_EQ(current->m_nAddressType, 1u);
    EXPECT_EQ(current->m_nSignatureType, 1u);
    // The page had false here. The flag belongs to a single hand-over, so the new adapter keeps
    // its initial true.
    EXPECT_TRUE(current->m_bRemoveAfterSend);

    // The new current adapter removes handed-over files again.
    EXPECT_TRUE(holder.Send("/tmp/tsr9.TMP"));
    EXPECT_EQ(fakes.files.removed, std::vector<std::string>{"/tmp/tsr9.TMP"});
}

TEST(MailerHolderTest, CopyFromTheCurrentAdapterItselfChangesNothing) {
    FakeServices fakes;
    CMailerHolder holder(fakes.Bundle());
    holder.Replace(1);
    CMailer* current = holder.Get();
    current->m_strMailerPath = "AlSend.exe";
    current->m_bRemoveAfterSend = false;
    // Source and target are the same object. The pointer must stay the same, and the flag still
    // being false shows that no new adapter took its place, as that would have started with true.
    holder.CopyFrom(*current);
    EXPECT_EQ(holder.Get(), current);
    EXPECT_EQ(current->m_strMailerPath, "AlSend.exe");
    EXPECT_FALSE(current->m_bRemoveAfterSend);
}

TEST(MailerHolderTest, ReplaceFromSettingsUsesMailerTypeAndFallsBackToAlMail32) {
    const struct {
        bool stored;
        DWORD value;
        DWORD expected;
    } cases[] = {
        {false, 0, 2},  // nothing stored: the default
        {true, 1, 1},  {true, 3, 3}, {true, 100, 100},
        {true, 0, 2},  {true, 4, 2}, {true, 99, 2},  // names no adapter: Al-Mail32
    };
    for (const auto& c : cases) {
        CMemorySettingsStore store;
        {
            CSettingsRootKey root = OpenProductKey(store);
            if (c.stored) {
                // Written only in the marked cases, so a value that is absent and a stored 0 are
                // tested separately. Both lead to kind 2.
                root.SetDWord("MailerType", c.value);
            }
            // Two kinds get different paths, so the path found at the end tells which adapter's
            // key was loaded.
            root.CreateSubKey("Mailer\\AlMail32").SetString("MailerPath", "AlMail32.exe");
            root.CreateSubKey("Mailer\\Normal").SetString("MailerPath", "normal");
        }
        FakeServices fakes;
        CMailerHolder holder(fakes.Bundle(&store));
        // The result is the kind actually made current, not the stored number: a stored 99 returns
        // 2.
        EXPECT_EQ(holder.ReplaceFromSettings(), c.expected) << c.value;
        ASSERT_NE(holder.Get(), nullptr);
        EXPECT_EQ(holder.GetType(), c.expected);
        // Nothing was stored for kinds 1 and 3, so their path loads as the empty default.
        const std::string expectedPath =
            c.expected == 2 ? "AlMail32.exe" : (c.expected == 100 ? "normal" : "");
        EXPECT_EQ(holder.Get()->m_strMailerPath, expectedPath) << "settings are loaded";
    }
}

}  // namespace
}  // namespace tessora
