// The POSIX file system behind IFileSystem: Shift_JIS names reaching files named in UTF-8, the
// replacing writer's promises (old file whole on failure, mode kept, links followed, a full
// disk named), and exclusive creation.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fakes/system_error_print.h"
#include "platform/file_names.h"
#include "platform/file_system_texts.h"
#include "platform/posix/posix_file_system.h"
#include "platform/system_services.h"
#include "platform/test_support.h"

namespace tessora {
namespace {

using test::CScopedLocale;
using test::CScratchFolder;
using test::ReadAll;
using test::WriteAll;

// "メール箱" in UTF-8 and in Shift_JIS (iconv -t CP932).
const std::string kBoxUtf8 = "\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab\xe7\xae\xb1";
// Each of the four characters takes two bytes here and three in UTF-8. The bytes are written out
// rather than made with SystemNameToSjis, so the expected names below do not depend on the
// conversion they help to check.
const std::string kBoxSjis = "\x83\x81\x81\x5b\x83\x8b\x94\xa0";

// gtest builds a new fixture for each test, so a test starts in an empty folder of its own. Two
// spellings of a path run through the tests: std::filesystem, the POSIX calls and ReadAll/WriteAll
// take the system's bytes, while m_files takes Shift_JIS.
class FileSystemTest : public ::testing::Test {
  protected:
    // The members' constructors report failure by their state, so it is checked here; a fatal
    // failure in SetUp keeps the test body from running. With an empty Path(), File("x") would be
    // "/x", a file in the root folder.
    void SetUp() override {
        ASSERT_TRUE(m_utf8.Ok());
        ASSERT_FALSE(m_folder.Path().empty());
    }
    // Converts for the calling thread's locale, so it has to run while m_utf8 is alive.
    std::string Sjis(const std::string& systemPath) const { return SystemNameToSjis(systemPath); }
    // The mask drops the file type and keeps the permission and set-id bits: 0100640 gives 0640.
    // stat follows links, so a link reports its target's mode, and a path that cannot be examined
    // gives 0.
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    // Lists names in the system's bytes, hidden ones included, so a temporary file left behind by
    // a writer shows up in the comparisons. directory_iterator leaves out "." and ".." and has no
    // fixed order, hence the sort.
    std::vector<std::string> Entries(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in this order and destroyed in reverse: the locale is in force before the
    // folder and the file system exist, and until both are gone.
    CScopedLocale m_utf8{"C.UTF-8"};
    CScratchFolder m_folder;
    std::unique_ptr<IFileSystem> m_files = CreateFileSystem();
};

TEST_F(FileSystemTest, ShiftJisNamesReachFilesNamedInTheLocalesEncoding) {
    const std::string box = m_folder.File(kBoxUtf8);
    std::filesystem::create_directory(box);
    WriteAll(box + "/Address", "x");
    // Only the scratch folder's path goes through the conversion; the box's name is appended as
    // fixed bytes, so finding the folder shows that m_files maps them to the UTF-8 name on disk.
    const std::string sjisBox = Sjis(m_folder.Path()) + "/" + kBoxSjis;

    EXPECT_TRUE(m_files->IsDirectory(sjisBox));
    EXPECT_TRUE(m_files->Exists(sjisBox + "/Address"));
    std::vector<std::string> names;
    SystemError error;
    ASSERT_TRUE(m_files->ListFolder(Sjis(m_folder.Path()), &names, &error)) << error;
    EXPECT_EQ(names, std::vector<std::string>{kBoxSjis});
    std::string content;
    ASSERT_TRUE(m_files->ReadFile(sjisBox + "/Address", &content, &error)) << error;
    EXPECT_EQ(content, "x");

    ASSERT_TRUE(m_files->WriteFileReplacing(sjisBox + "/" + kBoxSjis + ".txt", "new", &error))
        << error;
    EXPECT_EQ(ReadAll(box + "/" + kBoxUtf8 + ".txt"), "new");
    // The two paths differ as text and name one file, so comparing strings would not be enough.
    // The next check has two existing paths that are different files.
    EXPECT_TRUE(m_files->SameFile(sjisBox + "/Address", sjisBox + "/./Address"));
    EXPECT_FALSE(m_files->SameFile(sjisBox + "/Address", sjisBox));
}

// 0xFF and 0xFE cannot occur in UTF-8, so the listed name has to carry them as escapes. The name
// from ListFolder is then used to read and to save, and the last listing shows that the save went
// back to the same raw name instead of making a second file.
TEST_F(FileSystemTest, ANameInvalidInTheLocaleIsListedAndOpenedLosslessly) {
    const std::string raw = m_folder.File("\xff\xfe.txt");
    WriteAll(raw, "raw");
    std::vector<std::string> names;
    ASSERT_TRUE(m_files->ListFolder(Sjis(m_folder.Path()), &names, nullptr));
    ASSERT_EQ(names.size(), 1u);
    const std::string path = Sjis(m_folder.Path()) + "/" + names[0];
    std::string content;
    ASSERT_TRUE(m_files->ReadFile(path, &content, nullptr));
    EXPECT_EQ(content, "raw");
    ASSERT_TRUE(m_files->WriteFileReplacing(path, "saved", nullptr));
    EXPECT_EQ(ReadAll(raw), "saved");
    EXPECT_EQ(Entries(m_folder.Path()), std::vector<std::string>{"\xff\xfe.txt"});
}

// The expected reasons are the system's English messages, which the fixture's C.UTF-8 locale
// leaves untranslated. Each case makes one call fail and hands its error back through the pointer.
TEST_F(FileSystemTest, FailuresNameTheFileAndCarryTheSystemsReason) {
    const std::string missing = Sjis(m_folder.File("no-such-file"));
    const struct {
        const char* what;
        std::function<bool(SystemError*)> run;
        const char* reason;
    } cases[] = {
        {"read a missing file",
         [&](SystemError* e) {
             std::string content;
             return m_files->ReadFile(missing, &content, e);
         },
         "No such file or directory"},
        {"read a folder",
         [&](SystemError* e) {
             // Linux lets a folder be opened for reading and refuses the read itself, so the
             // reason can arise after a successful open.
             std::string content;
             return m_files->ReadFile(Sjis(m_folder.Path()), &content, e);
         },
         "Is a directory"},
        {"list a missing folder",
         [&](SystemError* e) {
             std::vector<std::string> names;
             return m_files->ListFolder(missing, &names, e);
         },
         "No such file or directory"},
        {"remove a missing file", [&](SystemError* e) { return m_files->Remove(missing, e); },
         "No such file or directory"},
        {"remove a folder",
         [&](SystemError* e) { return m_files->Remove(Sjis(m_folder.Path()), e); },
         "Is a directory"},
        {"write into a missing folder",
         [&](SystemError* e) { return m_files->WriteFileReplacing(missing + "/x", "x", e); },
         "No such file or directory"},
        {"write over a folder",
         [&](SystemError* e) { return m_files->WriteFileReplacing(Sjis(m_folder.Path()), "x", e); },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh error for each case, so a reason left by the case before cannot satisfy the
        // checks. The paths used all begin with the scratch folder, which is why one search for it
        // fits every case.
        SystemError error;
        EXPECT_FALSE(c.run(&error));
        EXPECT_EQ(error.m_strOsReason, c.reason);
        EXPECT_NE(error.m_strText.find(Sjis(m_folder.Path())), std::string::npos) << error;
    }
}

TEST_F(FileSystemTest, ANameWithoutASystemSpellingFailsWithoutAReason) {
    // Built by hand, because Sjis() turns system names into Shift_JIS that converts back. No
    // system name exists for this one, so there is no system error to quote, yet the text still
    // has to contain the bytes as given.
    const std::string bad = Sjis(m_folder.Path()) + "/\x82";  // a lead byte without its trail
    SystemError error;
    std::string content;
    EXPECT_FALSE(m_files->ReadFile(bad, &content, &error));
    EXPECT_NE(error.m_strText.find(bad), std::string::npos);
    EXPECT_TRUE(error.m_strOsReason.empty());
    EXPECT_FALSE(m_files->WriteFileReplacing(bad, "x", nullptr));
    EXPECT_EQ(m_files->CreateNewFile(bad, "x", nullptr), NewFileResult::Failed);
    EXPECT_FALSE(m_files->Exists(bad));
    EXPECT_TRUE(Entries(m_folder.Path()).empty());
}

TEST_F(FileSystemTest, ReplacingKeepsTheModeFollowsLinksAndLeavesNothingBehind) {
    const std::string file = m_folder.File("message.txt");
    WriteAll(file, "old");
    ::chmod(file.c_str(), 0640);
    SystemError error;
    ASSERT_TRUE(m_files->WriteFileReplacing(Sjis(file), "new content", &error)) << error;
    EXPECT_EQ(ReadAll(file), "new content");
    EXPECT_EQ(Mode(file), 0640u);

    // Through a link (also a relative one) the target is replaced and the link stays.
    std::filesystem::create_symlink("message.txt", m_folder.File("link"));
    // The link holds just "message.txt", which counts from the link's own folder and not from the
    // working directory. Replacing the link itself would fail the is_symlink check below.
    ASSERT_TRUE(m_files->WriteFileReplacing(Sjis(m_folder.File("link")), "via link", &error))
        << error;
    EXPECT_TRUE(std::filesystem::is_symlink(m_folder.File("link")));
    EXPECT_EQ(ReadAll(file), "via link");
    EXPECT_EQ(Mode(file), 0640u);

    // A dangling link gets its target made.
    std::filesystem::create_symlink(m_folder.File("target.txt"), m_folder.File("dangling"));
    ASSERT_TRUE(m_files->WriteFileReplacing(Sjis(m_folder.File("dangling")), "t", &error)) << error;
    EXPECT_EQ(ReadAll(m_folder.File("target.txt")), "t");

    // A new file gets the usual mode for new files (0666 less the umask).
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(m_files->WriteFileReplacing(Sjis(m_folder.File("fresh.txt")), "", &error));
    // The umask can be read only by setting it, hence the two calls above, which put the old value
    // back before the file is made. With a umask of 022 the expected mode is 0666 & ~022 = 0644.
    EXPECT_EQ(Mode(m_folder.File("fresh.txt")), 0666u & ~mask);
    EXPECT_EQ(ReadAll(m_folder.File("fresh.txt")), "");

    EXPECT_EQ(Entries(m_folder.Path()), (std::vector<std::string>{"dangling", "fresh.txt", "link",
                                                                  "message.txt", "target.txt"}));
}

TEST_F(FileSystemTest, AFailedReplaceLeavesTheOldFileWhole) {
    // A folder that refuses new files: read-only by its mode, or (for root, whom modes do not
    // stop) a small file system mounted read-only.
    const std::string folder = m_folder.File("locked");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/message.txt";
    const char* reason = "Permission denied";
    bool mounted = false;
    if (::geteuid() == 0) {
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "root, and no tmpfs can be mounted: " << std::strerror(errno);
        }
        mounted = true;
        // Written after the mount, which would hide anything already in the folder, and before the
        // remount, after which nothing can be written.
        WriteAll(file, "old message");
        ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
            << std::strerror(errno);
        reason = "Read-only file system";
    } else {
        // The file itself stays writable and just the folder refuses new entries. Overwriting in
        // place would therefore succeed; the expected failure shows that the new text is first put
        // in a separate file beside the old one.
        WriteAll(file, "old message");
        ::chmod(file.c_str(), 0666);
        ::chmod(folder.c_str(), 0555);
    }
    SystemError error;
    EXPECT_FALSE(m_files->WriteFileReplacing(Sjis(file), "new", &error));
    EXPECT_EQ(error.m_strOsReason, reason);
    EXPECT_NE(error.m_strText.find(Sjis(file)), std::string::npos);
    EXPECT_EQ(ReadAll(file), "old message");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"message.txt"});
    // The folder has to be made removable again, or the scratch folder's destructor could not
    // delete it: a mount holds its mount point, and a folder with mode 0555 does not let its
    // entries be removed.
    if (mounted) {
        ::umount2(folder.c_str(), MNT_DETACH);
    } else {
        ::chmod(folder.c_str(), 0755);
    }
}

// A small file system of its own, filled up: needs the right to mount (root in a container
// that allows it); skipped otherwise.
TEST_F(FileSystemTest, AFullDiskKeepsTheOldFileAndSaysSo) {
    const std::string mountPoint = m_folder.File("small");
    std::filesystem::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    // Unmounts on every way out of the test, a failed ASSERT included. As a local of the test body
    // it is destroyed before the fixture's m_folder, so the folder is an ordinary one again when
    // it is deleted. MNT_DETACH works even while something in the mount is still open.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    const std::string file = mountPoint + "/message.txt";
    // The sizes are chosen against the 64 KiB disk: 60 KiB would fit alone, but 20 + 60 = 80 KiB
    // does not. Running out of space thus shows that the old text is kept until the new one is
    // complete.
    const std::string old(20 * 1024, 'o');
    WriteAll(file, old);
    // WriteAll reports no errors, so this makes sure that the old text really fitted before the
    // test relies on it.
    ASSERT_EQ(ReadAll(file), old);
    // The new text does not fit beside the old one.
    const std::string bigger(60 * 1024, 'n');
    SystemError error;
    EXPECT_FALSE(m_files->WriteFileReplacing(Sjis(file), bigger, &error));
    EXPECT_EQ(error.m_strOsReason, "No space left on device");
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(Entries(mountPoint), std::vector<std::string>{"message.txt"});
    // About 44 KiB are free for 60 KiB of text, so the file can be created but not filled. The
    // listing below requires that the partly written file is removed again.
    EXPECT_EQ(m_files->CreateNewFile(Sjis(mountPoint + "/tsr1.TMP"), bigger, &error),
              NewFileResult::Failed);
    EXPECT_EQ(error.m_strOsReason, "No space left on device");
    EXPECT_EQ(Entries(mountPoint), std::vector<std::string>{"message.txt"});
}

TEST_F(FileSystemTest, NewFilesAreExclusiveAndPrivate) {
    const std::string file = m_folder.File("tsr1.TMP");
    SystemError error;
    ASSERT_EQ(m_files->CreateNewFile(Sjis(file), "message", &error), NewFileResult::Created)
        << error;
    EXPECT_EQ(ReadAll(file), "message");
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(m_files->CreateNewFile(Sjis(file), "other", &error), NewFileResult::NameTaken);
    EXPECT_EQ(ReadAll(file), "message");

    // Anything at the name takes it: a folder, a dangling link (never followed).
    std::filesystem::create_directory(m_folder.File("tsr2.TMP"));
    EXPECT_EQ(m_files->CreateNewFile(Sjis(m_folder.File("tsr2.TMP")), "x", nullptr),
              NewFileResult::NameTaken);
    // An ordinary creating open would follow this link and make "planted". Exclusive creation
    // counts the link itself as the name being taken, so the target must still be missing
    // afterwards.
    std::filesystem::create_symlink(m_folder.File("planted"), m_folder.File("tsr3.TMP"));
    EXPECT_EQ(m_files->CreateNewFile(Sjis(m_folder.File("tsr3.TMP")), "x", nullptr),
              NewFileResult::NameTaken);
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("planted")));

    // A missing folder is Failed with the system's reason, not NameTaken: nothing occupies the
    // name.
    EXPECT_EQ(m_files->CreateNewFile(Sjis(m_folder.File("no/tsr4.TMP")), "x", &error),
              NewFileResult::Failed);
    EXPECT_EQ(error.m_strOsReason, "No such file or directory");
}

// Files in folders others may write to: only the user's own regular file, at the name itself,
// is read; each refusal says why, and nothing is read (a pipe would hold the open forever).
TEST_F(FileSystemTest, ReadingAnOwnFileRefusesLinksOtherFilesAndOtherUsersFiles) {
    using namespace file_texts;
    const std::string own = m_folder.File("own");
    WriteAll(own, "journal");
    std::filesystem::create_symlink(own, m_folder.File("link"));
    std::filesystem::create_symlink(m_folder.File("gone"), m_folder.File("dangling"));
    // Nobody opens the pipe for writing, so an open that waits for a writer would hang the test
    // rather than fail it.
    ASSERT_EQ(::mkfifo(m_folder.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(m_folder.File("folder"));
    const std::string foreign = m_folder.File("foreign");
    WriteAll(foreign, "planted");
    // Only root can give a file away. Without root, "foreign" stays the test user's own file, and
    // the table below has asSomeoneElse judge it instead.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    // The constructor takes the user id that owners are compared with. An id one above the real
    // one makes the test's own files look like another user's, with no second account needed.
    CPosixFileSystem asSomeoneElse(::geteuid() + 1);

    std::string content;
    SystemError error;
    ASSERT_TRUE(m_files->ReadOwnFile(Sjis(own), &content, &error)) << error;
    EXPECT_EQ(content, "journal");
    const struct {
        const char* name;
        IFileSystem* files;
        const char* why;
    } refused[] = {
        {"link", m_files.get(), kIsLink},
        {"dangling", m_files.get(), kIsLink},
        {"pipe", m_files.get(), kNotRegular},
        {"folder", m_files.get(), kNotRegular},
        {"own", &asSomeoneElse, kOtherUsers},  // the owner compared is the one given
        {"foreign", root ? m_files.get() : &asSomeoneElse, kOtherUsers},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Filled beforehand so that the check for "" shows that a refusal empties the output. The
        // error is reset as well, since its text is compared as a whole.
        content = "left";
        error = SystemError();
        EXPECT_FALSE(c.files->ReadOwnFile(Sjis(m_folder.File(c.name)), &content, &error));
        EXPECT_EQ(content, "");
        EXPECT_EQ(error.m_strText, Sjis(m_folder.File(c.name)) + c.why + kSoNotRead);
        // These refusals come from the function's own checks and not from a failed system call, so
        // the reason stays empty; the missing file below does carry one.
        EXPECT_EQ(error.m_strOsReason, "");
    }
    EXPECT_FALSE(m_files->ReadOwnFile(Sjis(m_folder.File("missing")), &content, &error));
    EXPECT_EQ(error.m_strOsReason, "No such file or directory");
    // For root, /etc/passwd would be an own file and would be read. The path is ASCII, so it needs
    // no conversion to Shift_JIS.
    if (!root) {
        // A file another user really owns.
        EXPECT_FALSE(m_files->ReadOwnFile("/etc/passwd", &content, &error));
        EXPECT_EQ(error.m_strText, std::string("/etc/passwd") + kOtherUsers + kSoNotRead);
    }
}

// The private writer: whatever was at the name (a file open to all, a link to someone's file,
// a dangling link) is replaced by the user's own 0600 file; no link is followed.
TEST_F(FileSystemTest, OwnReplacingIsPrivateAndReplacesALinkInsteadOfFollowingIt) {
    const std::string victim = m_folder.File("victim");
    WriteAll(victim, "precious");
    ::chmod(victim.c_str(), 0644);
    const std::string open = m_folder.File("open");
    WriteAll(open, "old");
    ::chmod(open.c_str(), 0666);
    std::filesystem::create_symlink(victim, m_folder.File("link"));
    std::filesystem::create_symlink(m_folder.File("made"), m_folder.File("dangling"));
    const mode_t mask = ::umask(0277);  // would leave the user no write right on a new file
    for (const char* name : {"open", "link", "dangling", "fresh"}) {
        SCOPED_TRACE(name);
        const std::string file = m_folder.File(name);
        SystemError error;
        ASSERT_TRUE(m_files->WriteOwnFileReplacing(Sjis(file), "journal", &error)) << error;
        // Checked before the content and the mode, because ReadAll and Mode both follow links and
        // would describe the target.
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_EQ(ReadAll(file), "journal");
        // Under the umask 0277 a file created with 0600 would get 0600 & ~0277 = 0400, so the mode
        // has to be set explicitly after creation. For "open", the old 0666 must not be carried
        // over, unlike with WriteFileReplacing.
        EXPECT_EQ(Mode(file), 0600u);
    }
    ::umask(mask);
    EXPECT_EQ(ReadAll(victim), "precious");
    EXPECT_EQ(Mode(victim), 0644u);
    // "made" is not in the list: the dangling link was replaced without its target being created.
    EXPECT_EQ(Entries(m_folder.Path()),
              (std::vector<std::string>{"dangling", "fresh", "link", "open", "victim"}));

    std::filesystem::create_directory(m_folder.File("folder"));
    SystemError error;
    EXPECT_FALSE(m_files->WriteOwnFileReplacing(Sjis(m_folder.File("folder")), "x", &error));
    EXPECT_EQ(error.m_strOsReason, "Is a directory");
    EXPECT_FALSE(m_files->WriteOwnFileReplacing(Sjis(m_folder.File("no/file")), "x", &error));
    EXPECT_EQ(error.m_strOsReason, "No such file or directory");
}

TEST_F(FileSystemTest, RemoveReportsTheReason) {
    const std::string file = m_folder.File("x.TMP");
    WriteAll(file, "x");
    SystemError error;
    EXPECT_TRUE(m_files->Remove(Sjis(file), &error));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(m_files->Remove(Sjis(file), &error));
    EXPECT_NE(error.m_strText.find(file), std::string::npos);
    EXPECT_FALSE(m_files->Remove(Sjis(m_folder.Path()), nullptr));  // a folder is no file
}

// A writer killed at random moments, many times over: the file is always one whole version.
TEST_F(FileSystemTest, AKilledWriterLeavesTheOldOrTheNewFileNeverACutOne) {
    const std::string file = m_folder.File("message.txt");
    constexpr std::size_t kSize = 1024 * 1024;
    // A whole file is one of these two strings. A missing or empty file reads as "" and matches
    // neither, so the helper must have a complete file in place before it first writes to its
    // output.
    const std::string a(kSize, 'a');
    const std::string b(kSize, 'b');
    const std::string helper = test::HelperPath("replace_writer");
    const std::string size = std::to_string(kSize);
    // The fixed seed repeats the same delays in each execution, although where a kill lands in the
    // writer's work still varies.
    std::mt19937 random(12345);
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE(run);
        // The child's standard output becomes this pipe, so the helper's first output tells the
        // parent that it is running. If exec fails, _exit ends the child without running the
        // fixture's destructors, which would delete the folder the parent is using.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(ready[1], 1);
            ::close(ready[0]);
            ::execl(helper.c_str(), helper.c_str(), file.c_str(), size.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        char line[8] = {};
        // The parent closed its write end first; otherwise a helper that died silently would leave
        // this read waiting instead of returning 0.
        ASSERT_GT(::read(ready[0], line, sizeof line), 0) << "the writer did not start";
        ::close(ready[0]);
        // Waits between 0 and 19999 microseconds, so the kills spread over different stages of the
        // writer's work.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The helper is meant to go on until killed. If it had exited by itself, for example with
        // 127 after a failed exec, the run would say nothing about interrupted writes.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
        const std::string content = ReadAll(file);
        EXPECT_TRUE(content == a || content == b) << "a cut file of " << content.size() << " bytes";
        // What it may leave beside the file is known by its name.
        for (const std::string& name : Entries(m_folder.Path())) {
            // The folder is kept from run to run, so temporaries of several killed writers may lie
            // here together.
            EXPECT_TRUE(name == "message.txt" || IsReplacingTemporaryName(name, "message.txt"))
                << name;
        }
    }
}

// The accepted form is a dot, the file's name, a dot, eight lowercase letters or digits, and
// ".tmp". Each refused name departs from it in one way: an uppercase code, seven or nine
// characters, no leading dot, something after ".tmp", another file's name, a wrong separator, or a
// dash in the code.
TEST(ReplacingTemporaryNameTest, OnlyTheWritersOwnFormIsTaken) {
    const struct {
        const char* name;
        bool taken;
    } names[] = {
        {".msg.txt.k3j4m5n6.tmp", true},
        {".msg.txt.00000000.tmp", true},
        {".msg.txt.K3J4M5N6.tmp", false},
        {".msg.txt.k3j4m5n.tmp", false},
        {".msg.txt.k3j4m5n6x.tmp", false},
        {"msg.txt.k3j4m5n6.tmp", false},
        {".msg.txt.k3j4m5n6.tmp~", false},
        {".other.txt.k3j4m5n6.tmp", false},
        {".msg.txtXk3j4m5n6.tmp", false},
        {".msg.txt.k3j4-5n6.tmp", false},
    };
    for (const auto& n : names) {
        EXPECT_EQ(IsReplacingTemporaryName(n.name, "msg.txt"), n.taken) << n.name;
    }
    // With an empty file name the form would come out as exactly this string, so the empty name
    // has to be refused as a case of its own.
    EXPECT_FALSE(IsReplacingTemporaryName("..k3j4m5n6.tmp", ""));
}

}  // namespace
}  // namespace tessora
