// Temporary message files through a file system in memory: the names, the search for a free
// one, and where it stops.
#include "core/app/temp_message_file.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_file_system.h"

namespace tessora {
namespace {

// Each test starts with a fresh file system held in memory and /tmp as its folder. m_path and
// m_error are output arguments that keep their values between the calls of one test.
class TempMessageFileTest : public ::testing::Test {
  protected:
    TempMessageFileTest() {
        m_files.useDisk = false;
        m_files.memoryFolders.insert("/tmp");
    }
    testing::FakeFileSystem m_files;
    std::string m_path;
    SystemError m_error;
};

TEST_F(TempMessageFileTest, NamesAreUpperCaseHexFromTheStartNumber) {
    // Numbers run from 1 to 0xFFFF. The last row starts one past the end, at 0x10000, and gets
    // tsr1.TMP, so 0 does not appear as a name.
    const struct {
        std::uint32_t first;
        const char* name;
    } cases[] = {
        {1, "/tmp/tsr1.TMP"},         {0x1A, "/tmp/tsr1A.TMP"},   {0xABC, "/tmp/tsrABC.TMP"},
        {0xFFFF, "/tmp/tsrFFFF.TMP"}, {0x10000, "/tmp/tsr1.TMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row has already created tsr1.TMP. If it stayed, the last row could find that
        // name taken and move on to tsr2.TMP.
        m_files.memoryFiles.clear();
        ASSERT_TRUE(CreateTempMessageFile(m_files, "/tmp", "body", c.first, &m_path, &m_error))
            << m_error;
        EXPECT_EQ(m_path, c.name);
        EXPECT_EQ(m_files.memoryFiles[c.name], "body");
        EXPECT_TRUE(m_error.Empty());
    }
    // A folder given with its separator gets no second one; "" is the current folder.
    m_files.memoryFolders.insert(".");
    ASSERT_TRUE(CreateTempMessageFile(m_files, "/tmp/", "x", 2, &m_path, &m_error));
    EXPECT_EQ(m_path, "/tmp/tsr2.TMP");
    ASSERT_TRUE(CreateTempMessageFile(m_files, "", "x", 2, &m_path, &m_error));
    EXPECT_EQ(m_path, "tsr2.TMP");
}

TEST_F(TempMessageFileTest, ATakenNameMovesOnAndTheSearchWraps) {
    // A dangling link or anything else at a name: CreateNewFile says taken, the next is tried.
    m_files.taken = {"/tmp/tsrFFFE.TMP", "/tmp/tsrFFFF.TMP", "/tmp/tsr1.TMP"};
    ASSERT_TRUE(CreateTempMessageFile(m_files, "/tmp", "m", 0xFFFE, &m_path, &m_error));
    EXPECT_EQ(m_path, "/tmp/tsr2.TMP");
    // The created list holds refused attempts as well as the one that worked, so it shows the
    // order of the search: FFFE, FFFF, then 1 and 2.
    EXPECT_EQ(m_files.created, (std::vector<std::string>{"/tmp/tsrFFFE.TMP", "/tmp/tsrFFFF.TMP",
                                                         "/tmp/tsr1.TMP", "/tmp/tsr2.TMP"}));
}

TEST_F(TempMessageFileTest, StopsWithTheReasonWhenTheFolderRefuses) {
    m_files.failCreate = true;
    EXPECT_FALSE(CreateTempMessageFile(m_files, "/tmp", "m", 5, &m_path, &m_error));
    EXPECT_TRUE(m_path.empty());
    EXPECT_EQ(m_files.created.size(), 1u) << "a refusing folder is not tried 65535 times";
    EXPECT_EQ(m_error.m_strOsReason, "permission denied");

    // The error of the refused create is dropped first, so that the text checked below comes from
    // the missing folder.
    m_error.Clear();
    EXPECT_FALSE(CreateTempMessageFile(m_files, "/nowhere", "m", 5, &m_path, &m_error));
    // "/nowhere: ﾌｫﾙﾀﾞがありません。"
    EXPECT_EQ(
        m_error.m_strText,
        "/nowhere: \xcc\xab\xd9\xc0\xde\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42");
}

TEST_F(TempMessageFileTest, EveryNameTakenIsAFailureAfterOneRound) {
    for (std::uint32_t n = 1; n <= kTempMessageNames; ++n) {
        char name[32];
        // %X writes upper-case digits without leading zeros, as the search does; another spelling
        // would leave the real names free.
        std::snprintf(name, sizeof name, "/tmp/tsr%X.TMP", n);
        m_files.taken.insert(name);
    }
    EXPECT_FALSE(CreateTempMessageFile(m_files, "/tmp", "m", 77, &m_path, &m_error));
    // Starting at 77, the search has to wrap to reach 1 to 76. A count equal to the number of
    // names shows that it ends after one full round.
    EXPECT_EQ(m_files.created.size(), kTempMessageNames);
    EXPECT_NE(m_error.m_strText.find("/tmp"), std::string::npos);
    EXPECT_TRUE(m_files.memoryFiles.empty());
}

}  // namespace
}  // namespace tessora
