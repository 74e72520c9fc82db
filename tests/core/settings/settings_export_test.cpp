// The one settings export over a memory store and a file system in memory: what it writes,
// and the store's own files it refuses.
#include "core/settings/settings_export.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/settings/memory_settings_store.h"
#include "core/settings/reg_export.h"
#include "core/settings/settings_key.h"
#include "fakes/fake_file_system.h"

namespace tessora {
namespace {

// A memory store that says it keeps its data in files.
class CStoreWithFiles : public CMemorySettingsStore {
  public:
    std::vector<std::string> OpenFiles() const override { return m_files; }
    std::vector<std::string> m_files = {"/home/u/.config/tessora/settings.db",
                                        "/home/u/.config/tessora/settings.db-wal"};
};

class SettingsExportTest : public ::testing::Test {
  protected:
    SettingsExportTest() {
        m_files.useDisk = false;
        m_files.memoryFolders = {"/home/u", "/home/u/.config/tessora"};
        m_files.memoryFiles["/home/u/.config/tessora/settings.db"] = "store";
        OpenProductKey(m_store).CreateSubKey("Reply").SetDWord("AddRe", 0);
    }
    std::string Expected() {
        std::ostringstream out;
        ExportRegistryScript(OpenProductKey(m_store), out);
        return out.str();
    }
    CStoreWithFiles m_store;
    testing::FakeFileSystem m_files;
    SystemError m_error;
};

TEST_F(SettingsExportTest, WritesTheScriptThroughTheReplacingWriter) {
    ASSERT_TRUE(ExportSettingsScript(m_store, m_files, "/home/u/backup.reg", &m_error)) << m_error;
    EXPECT_EQ(m_files.writes, std::vector<std::string>{"/home/u/backup.reg"});
    EXPECT_EQ(m_files.memoryFiles["/home/u/backup.reg"], Expected());
    EXPECT_NE(Expected().find("\"AddRe\"=dword:00000000"), std::string::npos);

    m_files.failWrite = true;
    EXPECT_FALSE(ExportSettingsScript(m_store, m_files, "/home/u/backup.reg", &m_error));
    EXPECT_EQ(m_error.m_strOsReason, "permission denied");
}

TEST_F(SettingsExportTest, RefusesTheStoresOwnFilesUnderAnyName) {
    m_files.aliases["/home/u/link-to-store"] = "/home/u/.config/tessora/settings.db";
    m_files.aliases["/home/u/cfg"] = "/home/u/.config/tessora";
    const char* refused[] = {
        "/home/u/.config/tessora/settings.db",
        "/home/u/link-to-store",                    // another name of the same file
        "/home/u/.config/tessora/settings.db-wal",  // not there now, but the store's
        "/home/u/cfg/settings.db-wal",              // the same, through another folder name
    };
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        m_error.Clear();
        EXPECT_FALSE(ExportSettingsScript(m_store, m_files, path, &m_error));
        EXPECT_NE(m_error.m_strText.find(path), std::string::npos);
        EXPECT_TRUE(m_files.writes.empty());
    }
    EXPECT_EQ(m_files.memoryFiles["/home/u/.config/tessora/settings.db"], "store");
    // A name beside the store is fine.
    EXPECT_TRUE(
        ExportSettingsScript(m_store, m_files, "/home/u/.config/tessora/settings.reg", &m_error))
        << m_error;
}

// A store that cannot be opened would export the defaults as if they were the settings.
class CBrokenStore : public CMemorySettingsStore {
  public:
    std::shared_ptr<ISettingsSession> BeginSession() override { return nullptr; }
    std::string LastError() const override { return "settings.db: damaged"; }
};

TEST_F(SettingsExportTest, AStoreThatCannotBeReadExportsNothing) {
    CBrokenStore broken;
    EXPECT_FALSE(ExportSettingsScript(broken, m_files, "/home/u/backup.reg", &m_error));
    EXPECT_EQ(m_error.m_strOsReason, "settings.db: damaged");
    EXPECT_TRUE(m_files.writes.empty());
}

}  // namespace
}  // namespace tessora
