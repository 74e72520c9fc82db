// The Windows lock files (LockFileEx) and the files that must be the user's own: a lock
// excludes every other taker, this process's too, and goes with its holder; removal while held
// makes the next taker start on a new file; a folder is neither a lock file nor an own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fakes/system_error_print.h"
#include "platform/file_locks.h"
#include "platform/file_system_texts.h"
#include "platform/system_services.h"
#include "windows_test_support.h"

#include "platform/windows/win32.h"

namespace tessora {
namespace {

TEST(WindowsFileLocksTest, ALockExcludesOthersUntilItGoesAndRemovalStartsAnew) {
    test::CScratchFolder scratch;
    const auto locks = CreateFileLocks();
    const auto other = CreateFileLocks();
    const std::string file = scratch.Sjis(L"j.lock");
    std::unique_ptr<IHeldLock> held;
    SystemError error;
    ASSERT_EQ(locks->Take(file, &held, &error), LockResult::Taken) << error;
    EXPECT_TRUE(std::filesystem::exists(scratch.File(L"j.lock")));
    std::unique_ptr<IHeldLock> second;
    EXPECT_EQ(other->Take(file, &second, &error), LockResult::HeldElsewhere);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(locks->Take(file, &second, &error), LockResult::HeldElsewhere);
    held.reset();
    ASSERT_EQ(other->Take(file, &second, &error), LockResult::Taken) << error;

    EXPECT_TRUE(second->RemoveFile(&error)) << error;
    second.reset();
    EXPECT_FALSE(std::filesystem::exists(scratch.File(L"j.lock")));
    ASSERT_EQ(locks->Take(file, &held, &error), LockResult::Taken) << error;
}

TEST(WindowsFileLocksTest, AFolderIsNoLockFileAndNoOwnFile) {
    using namespace file_texts;
    test::CScratchFolder scratch;
    std::filesystem::create_directory(scratch.File(L"folder"));
    const std::string folder = scratch.Sjis(L"folder");
    std::unique_ptr<IHeldLock> lock;
    SystemError error;
    EXPECT_EQ(CreateFileLocks()->Take(folder, &lock, &error), LockResult::Failed);
    EXPECT_EQ(lock, nullptr);
    EXPECT_EQ(error.m_strText, folder + kNotRegular + kSoNotLocked);

    const auto files = CreateFileSystem();
    std::string content = "left";
    EXPECT_FALSE(files->ReadOwnFile(folder, &content, &error));
    EXPECT_EQ(content, "");
    EXPECT_EQ(error.m_strText, folder + kNotRegular + kSoNotRead);
}

TEST(WindowsFilesTest, AnOwnFileIsReadAndReplacedByAPlainOne) {
    test::CScratchFolder scratch;
    const auto files = CreateFileSystem();
    const std::string name = scratch.Sjis(L"j.tessora-journal");
    std::ofstream(scratch.File(L"j.tessora-journal"), std::ios::binary) << "old";
    ::SetFileAttributesW(scratch.File(L"j.tessora-journal").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SystemError error;
    ASSERT_TRUE(files->WriteOwnFileReplacing(name, "journal", &error)) << error;
    EXPECT_EQ(
        ::GetFileAttributesW(scratch.File(L"j.tessora-journal").c_str()) & FILE_ATTRIBUTE_HIDDEN,
        0u);
    std::string content;
    ASSERT_TRUE(files->ReadOwnFile(name, &content, &error)) << error;
    EXPECT_EQ(content, "journal");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace tessora
