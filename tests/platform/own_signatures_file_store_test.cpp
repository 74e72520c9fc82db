// The own signatures on the settings file the program uses: a list stored while the file is
// read-only leaves the old list whole and says why. (Another program holding the file is
// tested with the dialog, tests/ui/signature_dlg_test.cpp.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/mailers/own_signature_list.h"
#include "platform/sqlite_settings_store.h"
#include "test_support.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;

// The two lists differ in length and in every name and text, so a store that was only half done
// matches neither.
const std::vector<OwnSignature> kOld = {{"Old0", "o0\r\n"}, {"Old1", "o1\r\n"}};
const std::vector<OwnSignature> kNew = {{"New0", "n0"}, {"New1", "n1"}, {"New2", "n2"}};

// A failed load comes back as one more entry that holds the reason, so a comparison with an
// expected list cannot pass by accident.
std::vector<OwnSignature> LoadFrom(ISettingsStore& store) {
    std::vector<OwnSignature> entries;
    SystemError failure;
    if (!LoadOwnSignatures(store, &entries, &failure)) {
        entries.push_back({"<load failed>", failure.m_strOsReason});
    }
    return entries;
}

TEST(OwnSignaturesOnTheSettingsFile, AReadOnlyFileKeepsTheOldListAndSaysWhy) {
    test::CScratchFolder folder;
    const std::string path = folder.File("settings.db");
    {
        // The block closes the store before the file is read and its mode changed.
        CSqliteSettingsStore store(path);
        ASSERT_TRUE(store.IsUsable()) << store.LastError();
        SystemError failure;
        ASSERT_TRUE(StoreOwnSignatures(store, kOld, &failure)) << failure.m_strOsReason;
    }
    const std::string before = test::ReadAll(path);
    fs::permissions(path, fs::perms(0444));
    // SQLite may have to create side files in the folder, so it is opened to any user; what stops
    // the write is then the file's own mode.
    fs::permissions(folder.Path(), fs::perms(0777));
    const int result = test::RunUnprivileged([&path] {
        // Root gets past permission bits, and then the test would prove nothing; 77 asks for a
        // skip.
        if (::access(path.c_str(), W_OK) == 0) {
            return 77;  // permissions are not enforced here
        }
        CSqliteSettingsStore store(path);
        if (LoadFrom(store) != kOld) {
            std::fprintf(stderr, "the old list does not read: %s\n", store.LastError().c_str());
            return 1;
        }
        SystemError failure;
        if (StoreOwnSignatures(store, kNew, &failure)) {
            std::fprintf(stderr, "stored into a read-only file\n");
            return 2;
        }
        if (failure.m_strText.empty() ||
            failure.m_strOsReason.find("read-only") == std::string::npos) {
            std::fprintf(stderr, "unclear reason: %s\n", failure.m_strOsReason.c_str());
            return 3;
        }
        // Read again through the same store, so a change left half made would show.
        return LoadFrom(store) == kOld ? 0 : 4;
    });
    // The modes go back before the skip or a check can leave the test.
    fs::permissions(folder.Path(), fs::perms(0700));
    fs::permissions(path, fs::perms(0600));
    if (result == 77) {
        GTEST_SKIP() << "file permissions are not enforced for this user";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(test::ReadAll(path), before);
}

}  // namespace
}  // namespace tessora
