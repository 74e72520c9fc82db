// The lock files behind IFileLocks: a lock excludes every other taker, this process's too; it
// goes with its holder, a kill -9 included, and the file a killed holder left is taken again;
// removal while held makes the next taker start on a new file; a lock file that is a link,
// no regular file or another user's is refused.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fakes/system_error_print.h"
#include "platform/file_locks.h"
#include "platform/file_names.h"
#include "platform/file_system_texts.h"
#include "platform/posix/posix_file_locks.h"
#include "platform/test_support.h"

namespace tessora {
namespace {

using test::CScratchFolder;
using test::ReadAll;
using test::WriteAll;

class FileLocksTest : public ::testing::Test {
  protected:
    std::string Sjis(const std::string& systemPath) const { return SystemNameToSjis(systemPath); }
    LockResult Take(IFileLocks& locks, const std::string& file,
                    std::unique_ptr<IHeldLock>* lock = nullptr, SystemError* error = nullptr) {
        std::unique_ptr<IHeldLock> dropped;
        return locks.Take(Sjis(file), lock != nullptr ? lock : &dropped, error);
    }

    CScratchFolder m_folder;
    std::unique_ptr<IFileLocks> m_locks = CreateFileLocks();
    std::unique_ptr<IFileLocks> m_other = CreateFileLocks();
};

TEST_F(FileLocksTest, ALockExcludesOthersUntilItGoes) {
    const std::string file = m_folder.File("j.lock");
    std::unique_ptr<IHeldLock> held;
    SystemError error;
    ASSERT_EQ(Take(*m_locks, file, &held, &error), LockResult::Taken) << error;
    ASSERT_NE(held, nullptr);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    // Another taker of this process, and the same object once more, are refused alike.
    std::unique_ptr<IHeldLock> second;
    EXPECT_EQ(Take(*m_other, file, &second), LockResult::HeldElsewhere);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Take(*m_locks, file), LockResult::HeldElsewhere);
    held.reset();  // the file stays and is taken again
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Take(*m_other, file, &second), LockResult::Taken);
}

TEST_F(FileLocksTest, AKilledHolderLeavesAFileThatIsTakenAgain) {
    const std::string file = m_folder.File("j.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        std::unique_ptr<IHeldLock> held;
        const char answer =
            m_locks->Take(Sjis(file), &held, nullptr) == LockResult::Taken ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1) {
            ::_exit(1);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(Take(*m_locks, file), LockResult::HeldElsewhere);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(std::filesystem::exists(file));  // left by the kill: no live owner
    EXPECT_EQ(Take(*m_locks, file), LockResult::Taken);
}

TEST_F(FileLocksTest, RemovingWhileHeldMakesTheNextTakerStartAnew) {
    const std::string file = m_folder.File("j.lock");
    std::unique_ptr<IHeldLock> held;
    ASSERT_EQ(Take(*m_locks, file, &held), LockResult::Taken);
    SystemError error;
    EXPECT_TRUE(held->RemoveFile(&error)) << error;
    EXPECT_FALSE(std::filesystem::exists(file));
    // Still held until the object goes; a taker meanwhile gets a new file of its own.
    std::unique_ptr<IHeldLock> next;
    ASSERT_EQ(Take(*m_other, file, &next), LockResult::Taken);
    held.reset();
    EXPECT_EQ(Take(*m_locks, file), LockResult::HeldElsewhere);
    // A removal only ever takes the file it holds: another file at the name stays.
    ASSERT_TRUE(std::filesystem::remove(file));
    WriteAll(file, "someone's");
    EXPECT_TRUE(next->RemoveFile(&error));
    EXPECT_EQ(ReadAll(file), "someone's");
}

TEST_F(FileLocksTest, ALockFileThatIsNotTheUsersOwnIsRefused) {
    using namespace file_texts;
    const std::string victim = m_folder.File("victim");
    WriteAll(victim, "precious");
    std::filesystem::create_symlink(victim, m_folder.File("link.lock"));
    std::filesystem::create_symlink(m_folder.File("made"), m_folder.File("dangling.lock"));
    ASSERT_EQ(::mkfifo(m_folder.File("pipe.lock").c_str(), 0600), 0);
    std::filesystem::create_directory(m_folder.File("folder.lock"));
    WriteAll(m_folder.File("own.lock"), "");
    CPosixFileLocks asSomeoneElse(::geteuid() + 1);
    const struct {
        const char* name;
        IFileLocks* locks;
        const char* why;
    } refused[] = {
        {"link.lock", m_locks.get(), kIsLink},     {"dangling.lock", m_locks.get(), kIsLink},
        {"pipe.lock", m_locks.get(), kNotRegular}, {"folder.lock", m_locks.get(), kNotRegular},
        {"own.lock", &asSomeoneElse, kOtherUsers},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<IHeldLock> lock;
        SystemError error;
        EXPECT_EQ(Take(*c.locks, m_folder.File(c.name), &lock, &error), LockResult::Failed);
        EXPECT_EQ(lock, nullptr);
        EXPECT_EQ(error.m_strText, Sjis(m_folder.File(c.name)) + c.why + kSoNotLocked);
    }
    EXPECT_EQ(ReadAll(victim), "precious");
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("made")));

    SystemError error;
    EXPECT_EQ(Take(*m_locks, m_folder.File("no/j.lock"), nullptr, &error), LockResult::Failed);
    EXPECT_EQ(error.m_strText, Sjis(m_folder.File("no/j.lock")) + kCannotLock);
    EXPECT_EQ(error.m_strOsReason, "No such file or directory");
}

}  // namespace
}  // namespace tessora
