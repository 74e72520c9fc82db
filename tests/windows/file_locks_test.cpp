// The Windows lock files (LockFileEx) and the files that must be the user's own: a lock
// excludes every other taker, this process's too, and goes with its holder, a holder ended by
// TerminateProcess included; removal while held makes the next taker start on a new file; a
// folder is neither a lock file nor an own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fakes/system_error_print.h"
#include "platform/file_locks.h"
#include "platform/file_system_texts.h"
#include "platform/system_services.h"
#include "platform/windows/windows_process_launcher.h"
#include "platform/windows/windows_text.h"
#include "windows_test_support.h"

#include "platform/windows/win32.h"

namespace tessora {
namespace {

// Two separate lock objects in one process compete for the same path, so the refusals show that a
// lock is not merely bookkeeping inside the object that took it.
TEST(WindowsFileLocksTest, ALockExcludesOthersUntilItGoesAndRemovalStartsAnew) {
    // Declared first so that it is destroyed last: held locks let go of their files before the
    // folder is deleted.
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
    // Destroying the holder is the release; no other call is needed before the next Take.
    held.reset();
    ASSERT_EQ(other->Take(file, &second, &error), LockResult::Taken) << error;

    // Removal is asked for while the lock is still held. The name is checked only after the reset,
    // since Windows can keep a deleted file's name until its last handle closes.
    EXPECT_TRUE(second->RemoveFile(&error)) << error;
    second.reset();
    EXPECT_FALSE(std::filesystem::exists(scratch.File(L"j.lock")));
    ASSERT_EQ(locks->Take(file, &held, &error), LockResult::Taken) << error;
}

// Run by the next test in a process of its own: holds the lock named by TESSORA_TEST_LOCK
// until it is killed.
TEST(WindowsFileLocksTest, DISABLED_HoldTheLockUntilKilled) {
    // Null when the test is run by hand without the variable; the assertion then returns before
    // the name is used.
    const wchar_t* name = ::_wgetenv(L"TESSORA_TEST_LOCK");
    ASSERT_NE(name, nullptr);
    std::unique_ptr<IHeldLock> held;
    // The lock must stay in a local that outlives the endless sleep; a temporary would release it
    // at once.
    ASSERT_EQ(CreateFileLocks()->Take(WideNameToSjis(name), &held, nullptr), LockResult::Taken);
    ::Sleep(INFINITE);
}

TEST(WindowsFileLocksTest, AKilledHolderLeavesAFileThatIsTakenAgain) {
    test::CScratchFolder scratch;
    // Set before CreateProcessW, because the child gets its copy of the environment when it is
    // created.
    const test::CScopedEnv lockName(L"TESSORA_TEST_LOCK", scratch.File(L"j.lock").wstring());
    // Not const, as CreateProcessW may write into the command line buffer. The quotes keep a
    // folder with blanks in one argument.
    std::wstring command = L"\"" + RunningProgramFolder() +
                           L"tessora-windows-tests.exe\" --gtest_also_run_disabled_tests "
                           L"--gtest_filter=WindowsFileLocksTest.DISABLED_HoldTheLockUntilKilled";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION holder{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &holder));
    const auto locks = CreateFileLocks();
    const std::string file = scratch.Sjis(L"j.lock");
    // An attempt that gets the lock itself drops it when the lambda returns, and polling goes on;
    // only HeldElsewhere shows that the child has it.
    EXPECT_TRUE(test::WaitUntil([&] {
        std::unique_ptr<IHeldLock> lock;
        return locks->Take(file, &lock, nullptr) == LockResult::HeldElsewhere;
    })) << "the holder never took the lock";
    ::TerminateProcess(holder.hProcess, 9);
    ::WaitForSingleObject(holder.hProcess, INFINITE);
    ::CloseHandle(holder.hProcess);
    ::CloseHandle(holder.hThread);
    // TerminateProcess returns before the process is gone, hence the wait above. The killed holder
    // ran no destructor, so the file stays, and its mere presence must not count as a lock.
    EXPECT_TRUE(std::filesystem::exists(scratch.File(L"j.lock")));
    std::unique_ptr<IHeldLock> lock;
    SystemError error;
    EXPECT_EQ(locks->Take(file, &lock, &error), LockResult::Taken) << error;
}

TEST(WindowsFileLocksTest, AFolderIsNoLockFileAndNoOwnFile) {
    using namespace file_texts;
    test::CScratchFolder scratch;
    std::filesystem::create_directory(scratch.File(L"folder"));
    const std::string folder = scratch.Sjis(L"folder");
    std::unique_ptr<IHeldLock> lock;
    SystemError error;
    // Failed, not HeldElsewhere: nobody holds the folder, so waiting for a release would be
    // pointless.
    EXPECT_EQ(CreateFileLocks()->Take(folder, &lock, &error), LockResult::Failed);
    EXPECT_EQ(lock, nullptr);
    EXPECT_EQ(error.m_strText, folder + kNotRegular + kSoNotLocked);

    const auto files = CreateFileSystem();
    // Filled beforehand so that the empty result proves a failed read clears the output.
    std::string content = "left";
    EXPECT_FALSE(files->ReadOwnFile(folder, &content, &error));
    EXPECT_EQ(content, "");
    EXPECT_EQ(error.m_strText, folder + kNotRegular + kSoNotRead);
}

TEST(WindowsFilesTest, AnOwnFileIsReadAndReplacedByAPlainOne) {
    test::CScratchFolder scratch;
    const auto files = CreateFileSystem();
    const std::string name = scratch.Sjis(L"j.tessora-journal");
    // The temporary stream closes at the end of the statement, so no handle of this test is open
    // during the replacement.
    std::ofstream(scratch.File(L"j.tessora-journal"), std::ios::binary) << "old";
    ::SetFileAttributesW(scratch.File(L"j.tessora-journal").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SystemError error;
    ASSERT_TRUE(files->WriteOwnFileReplacing(name, "journal", &error)) << error;
    // A missing file fails here too: the call then returns 0xFFFFFFFF, and masking with the hidden
    // bit (2) gives 2, not 0.
    EXPECT_EQ(
        ::GetFileAttributesW(scratch.File(L"j.tessora-journal").c_str()) & FILE_ATTRIBUTE_HIDDEN,
        0u);
    std::string content;
    ASSERT_TRUE(files->ReadOwnFile(name, &content, &error)) << error;
    EXPECT_EQ(content, "journal");
    // One entry in the folder means that the replacement left no temporary file beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace tessora
