/*
 * Exercises the window system, in which windows register on the session bus under names derived
 * from their class and other programs look them up and send them numbered commands. The name tests
 * need no bus. The fixture starts one private dbus-daemon for its whole suite and points
 * DBUS_SESSION_BUS_ADDRESS at it before creating the window system, so every program and
 * connection a test opens meets on that daemon. The remaining tests aim the same variable at a
 * missing, silent or stalling socket and measure that calls give up in time. Helper classes play
 * another bus client that occupies names and a bus that hangs.
 */
#include "platform/window_bus.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/text/sjis.h"
#include "platform/process.h"
#include "platform/test_support.h"

namespace tessora {
namespace {

using test::CScopedEnv;
using test::CScratchFolder;
using test::WaitUntil;

// The expected names show the escape: letters are folded to lower case, digits stay, and other
// bytes become "_" and two upper-case hex digits. In "My Class-1" the space is byte 20 and "-" is
// byte 2D, hence "my_20class_2D1". Each prefix ends in a dot, so a window's own element can follow
// directly.
TEST(WindowBusNameTest, MapsClassesToBusNames) {
    const struct {
        const char* windowClass;
        const char* prefix;
    } cases[] = {
        {"ALMail32Class", "org.tessora.Window.almail32class."},
        {"almail", "org.tessora.Window.almail."},
        {"ALMAIL", "org.tessora.Window.almail."},  // window classes ignore letter case
        {"Dravena", "org.tessora.Window.dravena."},
        {"My Class-1", "org.tessora.Window.my_20class_2D1."},
        {"1st", "org.tessora.Window._31st."},  // no element may start with a digit
        {"a_b", "org.tessora.Window.a_5Fb."},  // "_" itself is escaped: no collisions
        {"a.b", "org.tessora.Window.a_2Eb."},
        {"\x83\x41", "org.tessora.Window._83_41."},  // Shift_JIS: second bytes are not folded
        {"\x83\x61", "org.tessora.Window._83_61."},
        {"", ""},  // no mapping
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowClass);
        EXPECT_EQ(WindowClassBusPrefix(c.windowClass), c.prefix);
    }
    // Each "-" grows to the three characters "_2D", so 100 of them need 300, past the 255 a bus
    // name may have. The answer is then empty, as for a class without a name.
    EXPECT_EQ(WindowClassBusPrefix(std::string(100, '-')), "");  // longer than a bus name
    // The connection's unique name gives the last element: ":1.42" loses its colon, its dot
    // becomes "_", and the leading "w" keeps the element from starting with a digit.
    EXPECT_EQ(WindowBusName("Dravena", ":1.42"), "org.tessora.Window.dravena.w1_42");
    EXPECT_EQ(WindowBusName("", ":1.42"), "");
}

/// A well-formed bus name: at most 255 characters, two or more elements, each of
/// [A-Za-z0-9_-], none empty and none starting with a digit.
bool IsValidBusName(const std::string& name) {
    // A name with at least one dot has at least two elements; whether they are empty is found out
    // in the loop.
    if (name.empty() || name.size() > 255 || name.find('.') == std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        // Without a further dot, find gives npos, which min cuts down to the length, so the last
        // element ends where the name ends.
        const std::size_t end = std::min(name.find('.', start), name.size());
        // An empty element shows as end == start: in "a..b" the second round starts and ends at 2.
        // A trailing dot is caught the same way, because start then equals the length.
        if (end == start || (name[start] >= '0' && name[start] <= '9')) {
            return false;
        }
        for (std::size_t i = start; i < end; ++i) {
            const char c = name[i];
            // The cast matters for bytes of 0x80 and above: a negative char passed to isalnum is
            // undefined behaviour.
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
                return false;
            }
        }
        if (end == name.size()) {
            return true;
        }
        start = end + 1;
    }
}

TEST(WindowBusNameTest, EveryShortClassGetsAValidNameOfItsOwn) {
    // Every class of one or two bytes: the names are valid, and two classes share one only
    // when they differ in the case of letters outside double-byte characters.
    std::map<std::string, std::string> owners;  // name -> the class folded to lower case
    for (unsigned first = 1; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            std::string windowClass(1, static_cast<char>(first));
            // A second byte of 0 stands for "no second byte", so the loops cover 255 classes of
            // one byte and 65,025 of two.
            if (second != 0) {
                windowClass += static_cast<char>(second);
            }
            const std::string name = WindowBusName(windowClass, ":1.42");
            ASSERT_TRUE(IsValidBusName(name)) << name;
            std::string folded = windowClass;
            // After a lead byte the second byte is part of one character and must keep its case:
            // 83 41 and 83 61 are different classes, while "Ab" and "aB" are the same one.
            const bool doubleByte = IsSjisLeadByte(static_cast<unsigned char>(first)) && second;
            for (std::size_t i = 0; i < folded.size(); ++i) {
                if (!(doubleByte && i == 1)) {
                    folded[i] =
                        static_cast<char>(std::tolower(static_cast<unsigned char>(folded[i])));
                }
            }
            // emplace leaves an existing entry alone, so `it` points at the first class that got
            // this name. The check fails when a class with another folded spelling arrives at the
            // same name.
            const auto [it, added] = owners.emplace(name, folded);
            ASSERT_TRUE(added || it->second == folded) << name;
        }
    }
}

/// Starts a bus of our own for the tests of this file, so that they neither depend on nor
/// disturb the session they run in; without dbus-daemon they are skipped.
class WindowBusTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. s_address is set only when the whole start
    // worked; while it is null, SetUp skips each test.
    static void SetUpTestSuite() {
        // The daemon is ours for the life of the pipe; "timeout" bounds it should this test
        // program die before it could stop the daemon.
        s_pipe = ::popen(
            "exec timeout 600 dbus-daemon --session --nofork --print-address=1 "
            "--print-pid=1 2>/dev/null",
            "r");
        // popen fails only when the pipe or the shell process cannot be made. A missing
        // dbus-daemon still gives a stream, but one without lines, which the reads below notice.
        if (s_pipe == nullptr) {
            return;
        }
        char line[1024] = {};
        std::string address;
        // The two lines are read in order, the address first and then the process id. Reading
        // blocks until the daemon has printed them or has ended, so no separate wait for its start
        // is needed.
        if (std::fgets(line, sizeof line, s_pipe) != nullptr) {
            address = line;
            // fgets keeps the line end, which must not become part of the address put into the
            // environment.
            while (!address.empty() && address.back() == '\n') {
                address.pop_back();
            }
        }
        if (std::fgets(line, sizeof line, s_pipe) != nullptr) {
            s_daemon = std::atoi(line);
        }
        // Both values are required: without the process id the daemon could not be told to stop in
        // TearDownTestSuite.
        if (!address.empty() && s_daemon > 0) {
            s_address = new std::string(address);
        }
    }

    static void TearDownTestSuite() {
        // The signal must come before pclose, which waits for the command to end. In the other
        // order the wait would last until "timeout" stops the daemon after 600 seconds.
        if (s_daemon > 0) {
            ::kill(s_daemon, SIGTERM);
        }
        if (s_pipe != nullptr) {
            ::pclose(s_pipe);
            s_pipe = nullptr;
        }
        delete s_address;
        s_address = nullptr;
    }

    void SetUp() override {
        if (s_address == nullptr) {
            GTEST_SKIP() << "dbus-daemon could not be started";
        }
        // The variable is set before the window system is created, so that no connection of it can
        // go to the user's real session bus.
        m_env = std::make_unique<CScopedEnv>("DBUS_SESSION_BUS_ADDRESS", s_address->c_str());
        m_windows = CreateWindowSystem();
    }

    static inline FILE* s_pipe = nullptr;
    static inline pid_t s_daemon = 0;
    static inline std::string* s_address = nullptr;
    // Members are destroyed in reverse order, so the window system goes first and the old bus
    // address is restored after it.
    std::unique_ptr<CScopedEnv> m_env;
    std::unique_ptr<IWindowSystem> m_windows;
};

/// Commands a registration received, safe to read from the test's thread.
struct CommandLog {
    std::mutex m_mutex;
    std::vector<int> m_commands;
    // The handler keeps a pointer to this log, so the log must outlive the registration. The tests
    // declare the log before the window, which is therefore destroyed first.
    std::function<void(int)> Handler() {
        return [this](int n) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_commands.push_back(n);
        };
    }
    // Returns a copy made under the lock, so the caller can compare it while further commands
    // arrive.
    std::vector<int> Commands() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
};

TEST_F(WindowBusTest, FindsARegisteredWindowAndWhetherItAcceptsFiles) {
    WindowInfo info;
    EXPECT_FALSE(m_windows->FindWindow("ALMail32Class", &info));
    auto window = m_windows->RegisterWindow("ALMail32Class", false, nullptr);
    ASSERT_NE(window, nullptr);
    // Preset to the opposite of the expected answer: a FindWindow that left the field untouched
    // would fail the check below.
    info.acceptsFiles = true;
    EXPECT_TRUE(m_windows->FindWindow("almail32class", &info));
    EXPECT_FALSE(info.acceptsFiles);
    window->SetAcceptsFiles(true);
    EXPECT_TRUE(m_windows->FindWindow("ALMail32Class", &info));
    EXPECT_TRUE(info.acceptsFiles);
    EXPECT_TRUE(m_windows->FindWindow("ALMail32Class", nullptr));

    // The dot that ends a class prefix keeps these apart: "almail." does not match a name that
    // goes on with "almail32class.".
    EXPECT_FALSE(m_windows->FindWindow("almail", nullptr));  // a prefix of the class is not it
    EXPECT_FALSE(m_windows->FindWindow("ALMail32", nullptr));
    EXPECT_FALSE(m_windows->FindWindow("", nullptr));

    // Destroying the registration withdraws the window. The check polls, so a short delay until
    // the lookup notices is accepted.
    window.reset();
    EXPECT_TRUE(WaitUntil([&] { return !m_windows->FindWindow("ALMail32Class", nullptr); }));
}

TEST_F(WindowBusTest, ACommandIsHandledBeforeTheCallReturns) {
    CommandLog log;
    auto window = m_windows->RegisterWindow("Dravena", true, log.Handler());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(m_windows->SendCommand("Dravena", 32771, 5000));
    // Read straight after SendCommand without polling; this is what shows that the handler had
    // finished before the call returned.
    EXPECT_EQ(log.Commands(), std::vector<int>{32771});
    EXPECT_TRUE(m_windows->SendCommand("DRAVENA", -1, 5000));
    EXPECT_EQ(log.Commands(), (std::vector<int>{32771, -1}));
    EXPECT_FALSE(m_windows->SendCommand("PGPtray", 40017, 5000));
}

TEST_F(WindowBusTest, ACommandThatThrowsFailsForTheSenderOnly) {
    auto window = m_windows->RegisterWindow(
        "PGPtray", false, [](int n) { throw std::runtime_error("cannot " + std::to_string(n)); });
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(m_windows->SendCommand("PGPtray", 40017, 5000));
    EXPECT_TRUE(m_windows->FindWindow("PGPtray", nullptr));  // still serving
}

TEST_F(WindowBusTest, CallCommandTellsHowTheCallEnded) {
    WindowCommandFailure failure;
    EXPECT_EQ(m_windows->CallCommand("PGPtray_Hidden_Window", 40017, 5000, &failure),
              WindowCommandResult::NoWindow);
    // The handler picks the ending by number: a WindowCommandError with a usable code, one with an
    // unusable code, a plain exception, or a normal return for other numbers such as 1.
    auto window = m_windows->RegisterWindow("PGPtray_Hidden_Window", false, [](int n) {
        if (n == 40017)
            throw WindowCommandError("NoRecipient", "\xE5\x8F\x97\xE5\x8F\x96\xE4\xBA\xBA");
        if (n == 40018)
            throw WindowCommandError("not a code!", "odd");
        if (n == 40007)
            throw std::runtime_error("plain");
    });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_windows->CallCommand("PGPtray_Hidden_Window", 1, 5000, &failure),
              WindowCommandResult::Done);
    const struct {
        int command;
        const char* code;
        const char* text;
    } cases[] = {
        // The text is carried as the window wrote it (UTF-8 on the bus).
        {40017, "NoRecipient", "\xE5\x8F\x97\xE5\x8F\x96\xE4\xBA\xBA"},
        {40018, "Failed", "odd"},  // a code that cannot name an error
        {40007, "", "plain"},      // any other exception: no code of the window's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared for each case, so that a code or text left from the case before cannot satisfy
        // the checks.
        failure = {};
        EXPECT_EQ(m_windows->CallCommand("PGPtray_Hidden_Window", c.command, 5000, &failure),
                  WindowCommandResult::Failed);
        EXPECT_EQ(failure.strCode, c.code);
        EXPECT_EQ(failure.strText, c.text);
    }
    EXPECT_EQ(WindowErrorName("NoKey"), "org.tessora.Window.Error.NoKey");
    // A code that starts with a digit, or is empty, cannot be an element of an error name, so
    // "Failed" takes its place, just as for "not a code!" above.
    EXPECT_EQ(WindowErrorName("1x"), "org.tessora.Window.Error.Failed");
    EXPECT_EQ(WindowErrorName(""), "org.tessora.Window.Error.Failed");
}

TEST_F(WindowBusTest, ACommandThatTakesTooLongRunsOutOfTime) {
    // Declared before the window, so it still exists for as long as the handler may write to it.
    std::atomic<bool> handled{false};
    auto window = m_windows->RegisterWindow("PGPtray", false, [&](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        handled = true;
    });
    ASSERT_NE(window, nullptr);
    const long long ms =
        test::TimeMs([&] { EXPECT_FALSE(m_windows->SendCommand("PGPtray", 40017, 300)); });
    // The handler needs at least 1500 ms and the sender allows 300, so a call that ends below 1400
    // cannot have waited for the handler.
    EXPECT_LT(ms, 1400);
    EXPECT_FALSE(handled);
    // The late handler must finish before the flag is cleared. Otherwise the first run could set
    // it again and pass for the second.
    EXPECT_TRUE(WaitUntil([&] { return handled.load(); }));
    handled = false;
    EXPECT_EQ(m_windows->CallCommand("PGPtray", 40017, 300, nullptr),
              WindowCommandResult::NoAnswer);
    EXPECT_TRUE(WaitUntil([&] { return handled.load(); }));
}

TEST_F(WindowBusTest, TwoWindowsOfOneClassLiveSideBySide) {
    CommandLog first;
    CommandLog second;
    auto one = m_windows->RegisterWindow("Dravena", false, first.Handler());
    auto two = m_windows->RegisterWindow("Dravena", true, second.Handler());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(m_windows->FindWindow("Dravena", nullptr));
    ASSERT_TRUE(m_windows->SendCommand("Dravena", 7, 5000));
    // Exactly one of them got it.
    EXPECT_EQ(first.Commands().size() + second.Commands().size(), 1u);
    // Which of the two windows gets command 7 is left open, so the test finds it out from the
    // logs, closes that window and goes on with the other.
    CommandLog& served = first.Commands().empty() ? second : first;
    CommandLog& other = &served == &first ? second : first;
    (&served == &first ? one : two).reset();
    // The accept flag tells the windows apart: the first registered with false, the second with
    // true. If the first served 7 and was closed, the lookup must come to report true; if the
    // second did, false. Sending 8 before that could still reach the closed window.
    EXPECT_TRUE(WaitUntil([&] {
        WindowInfo info;
        return m_windows->FindWindow("Dravena", &info) && info.acceptsFiles == (&other == &second);
    }));
    EXPECT_TRUE(m_windows->SendCommand("Dravena", 8, 5000));
    // The survivor had not received 7, so its log holds 8 alone.
    EXPECT_EQ(other.Commands(), std::vector<int>{8});
}

/// Another program on the bus that holds well-known names and serves nothing under them: a
/// call to one of its names is answered with "unknown object" by its bus library. It takes its
/// names first, then serves on a thread of its own (a bus connection is not shared between
/// threads).
class CSquatter {
  public:
    CSquatter() {
        // Opens the bus named by DBUS_SESSION_BUS_ADDRESS, which the fixture has already pointed
        // at its own daemon. On failure the pointer stays null, which the destructor and
        // UniqueName check for.
        if (sd_bus_open_user(&m_pBus) < 0) {
            m_pBus = nullptr;
        }
    }
    ~CSquatter() {
        // The thread uses the connection, so it is told to stop and joined before the connection
        // is closed.
        m_bStop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_pBus != nullptr) {
            sd_bus_flush_close_unref(m_pBus);
        }
    }
    CSquatter(const CSquatter&) = delete;
    CSquatter& operator=(const CSquatter&) = delete;

    /// The connection's unique name; empty without a bus.
    std::string UniqueName() const {
        // The text belongs to the connection; returning a std::string copies it.
        const char* unique = nullptr;
        return m_pBus != nullptr && sd_bus_get_unique_name(m_pBus, &unique) >= 0 ? unique : "";
    }
    /// Takes `name` (before Serve); FALSE when the bus refused.
    bool Take(const std::string& name) { return sd_bus_request_name(m_pBus, name.c_str(), 0) >= 0; }
    void Serve() {
        m_thread = std::thread([this] {
            while (!m_bStop) {
                // A positive result means that something was handled and more may be queued, so
                // the loop processes again at once and waits only when nothing is left.
                if (sd_bus_process(m_pBus, nullptr) > 0) {
                    continue;
                }
                // The limit is in microseconds: after at most 20 ms without traffic the loop looks
                // at the stop flag again.
                sd_bus_wait(m_pBus, 20000);
            }
        });
    }

  private:
    sd_bus* m_pBus = nullptr;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

/// The names on the bus under `prefix` that `exceptOwner` does not own, asked on a connection
/// of its own.
std::vector<std::string> NamesNotOwnedBy(const std::string& prefix, const std::string& exceptOwner) {
    std::vector<std::string> names;
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        return names;
    }
    char** acquired = nullptr;
    // The list and each string in it are allocated for the caller, who frees every string and then
    // the array.
    if (sd_bus_list_names(bus, &acquired, nullptr) >= 0 && acquired != nullptr) {
        for (char** it = acquired; *it != nullptr; ++it) {
            sd_bus_creds* creds = nullptr;
            const char* owner = nullptr;
            // The prefix is compared first, so owners are asked for only where they matter. A name
            // that disappears between the listing and the question fails the second step and is
            // left out.
            if (std::strncmp(*it, prefix.c_str(), prefix.size()) == 0 &&
                sd_bus_get_name_creds(bus, *it, SD_BUS_CREDS_UNIQUE_NAME, &creds) >= 0 &&
                sd_bus_creds_get_unique_name(creds, &owner) >= 0 && exceptOwner != owner) {
                names.emplace_back(*it);
            }
            // `owner` points into the credentials, so they are released only after the comparison.
            // For names that failed earlier the pointer is still null, which the call accepts.
            sd_bus_creds_unref(creds);
            std::free(*it);
        }
        std::free(acquired);
    }
    sd_bus_flush_close_unref(bus);
    return names;
}

TEST_F(WindowBusTest, ASquatterOnTheForeseeableNamesDoesNotKeepAWindowOffTheBus) {
    CSquatter squatter;
    const std::string unique = squatter.UniqueName();  // ":1.N"
    // rfind from position 0 tests for a leading ":1.". A squatter without a bus has an empty name
    // and stops the test here.
    ASSERT_EQ(unique.rfind(":1.", 0), 0u) << unique;
    // The names the next connections' unique ids would give, the squatter's own among them.
    const int next = std::atoi(unique.c_str() + 3);
    // With the unique name ":1.5", for example, the squatter takes the names ending in w1_5 to
    // w1_68.
    for (int id = next; id < next + 64; ++id) {
        const std::string name = WindowBusName("Dravena", ":1." + std::to_string(id));
        ASSERT_TRUE(squatter.Take(name)) << name;
    }
    // All names are taken by now; from here on the connection belongs to the serving thread.
    squatter.Serve();
    CommandLog log;
    auto window = m_windows->RegisterWindow("Dravena", false, log.Handler());
    ASSERT_NE(window, nullptr);
    // The window has a name of its own under the class prefix, not one anyone could foresee.
    const std::string prefix = WindowClassBusPrefix("Dravena");
    // The window's name cannot be predicted, so it is found by exclusion: whatever is under the
    // prefix and not the squatter's.
    std::vector<std::string> own = NamesNotOwnedBy(prefix, unique);
    ASSERT_EQ(own.size(), 1u);
    const std::string element = own[0].substr(prefix.size());
    // 33 characters are the "w" and 32 hex digits, and the search for other characters therefore
    // starts at index 1.
    EXPECT_EQ(element.size(), 33u) << element;
    EXPECT_EQ(element[0], 'w') << element;
    EXPECT_EQ(element.find_first_not_of("0123456789abcdef", 1), std::string::npos) << element;
    // Lookups and commands pass over the squatter's names, which serve no window.
    EXPECT_TRUE(m_windows->FindWindow("Dravena", nullptr));
    EXPECT_TRUE(m_windows->SendCommand("Dravena", 32771, 5000));
    EXPECT_EQ(log.Commands(), std::vector<int>{32771});
    // A second window of the class draws another name.
    auto second = m_windows->RegisterWindow("Dravena", false, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(NamesNotOwnedBy(prefix, unique).size(), 2u);
}

TEST_F(WindowBusTest, TheFakeAlMail16RegistersOnlyAfterADelay) {
    CScratchFolder folder;
    // The variables steer the fake program and must be set before Start, so that it can inherit
    // them.
    CScopedEnv record("TESSORA_FAKE_RECORD", folder.Path().c_str());
    CScopedEnv delay("TESSORA_FAKE_DELAY_MS", "700");
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "3000");
    auto launcher = CreateProcessLauncher();
    const ProcessId pid = launcher->Start({test::HelperPath("fake_almail16")}, nullptr);
    ASSERT_NE(pid, 0);
    // Relies on the delay of 700 ms: the program is already started, but its window must not be
    // there yet.
    EXPECT_FALSE(m_windows->FindWindow("almail", nullptr));
    WindowInfo info;
    EXPECT_TRUE(WaitUntil([&] { return m_windows->FindWindow("almail", &info); }));
    EXPECT_TRUE(info.acceptsFiles);
    EXPECT_TRUE(m_windows->SendCommand("almail", 5, 5000));
    // The record is written by another process, so its content is polled for instead of read once.
    EXPECT_TRUE(
        WaitUntil([&] { return test::ReadAll(folder.File("almail16.commands")) == "5\n"; }));
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return !launcher->IsRunning(pid); }));
    EXPECT_TRUE(WaitUntil([&] { return !m_windows->FindWindow("almail", nullptr); }));
}

TEST_F(WindowBusTest, AFakeCanAcceptFilesOnlyAfterAWhile) {
    CScopedEnv delay("TESSORA_FAKE_DELAY_MS", "0");
    CScopedEnv later("TESSORA_FAKE_ACCEPT_AFTER_MS", "600");
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "3000");
    auto launcher = CreateProcessLauncher();
    const ProcessId pid = launcher->Start({test::HelperPath("fake_almail16")}, nullptr);
    ASSERT_NE(pid, 0);
    WindowInfo info;
    ASSERT_TRUE(WaitUntil([&] { return m_windows->FindWindow("almail", &info); }));
    // Relies on the lookup succeeding within the 600 ms before the fake begins to accept files.
    EXPECT_FALSE(info.acceptsFiles);
    EXPECT_TRUE(
        WaitUntil([&] { return m_windows->FindWindow("almail", &info) && info.acceptsFiles; }));
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return !launcher->IsRunning(pid); }));
}

TEST_F(WindowBusTest, AFakeToldNotToRegisterHasNoWindow) {
    CScratchFolder folder;
    CScopedEnv record("TESSORA_FAKE_RECORD", folder.Path().c_str());
    CScopedEnv never("TESSORA_FAKE_NO_WINDOW", "1");
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "300");
    auto launcher = CreateProcessLauncher();
    const std::string file = folder.File("tsr1.TMP");
    test::WriteAll(file, "body");
    const ProcessId pid =
        launcher->Start({test::HelperPath("fake_almail32"), "/file:" + file}, nullptr);
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return !launcher->IsRunning(pid); }));
    EXPECT_FALSE(m_windows->FindWindow("ALMail32Class", nullptr));
    // The fake copied the content of the file named in its argument into the record, although it
    // never had a window.
    EXPECT_EQ(test::ReadAll(folder.File("almail32.file")), "body");
}

TEST(WindowBusNoBusTest, WithoutASessionBusNoWindowExists) {
    CScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessora/bus");
    // The bus library can also look for a user bus in the runtime folder, so that path is made
    // useless as well.
    CScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent/tessora");
    auto windows = CreateWindowSystem();
    const long long ms = test::TimeMs([&] {
        EXPECT_FALSE(windows->FindWindow("ALMail32Class", nullptr));
        // The limit of 100 seconds is far above the one second allowed for all three calls, so a
        // call that waited it out instead of failing at once would be noticed.
        EXPECT_FALSE(windows->SendCommand("Dravena", 1, 100000));
        EXPECT_EQ(windows->RegisterWindow("Dravena", true, nullptr), nullptr);
    });
    EXPECT_LT(ms, 1000);
}

TEST(WindowBusNoBusTest, ABusThatNeverAnswersCountsAsNone) {
    CScratchFolder folder;
    const std::string path = folder.File("bus");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the field, so that the zeroed structure still ends it with a
    // NUL after the copy.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections into the waiting queue without an accept, so the client
    // connects successfully and then waits for an answer that does not come.
    ASSERT_EQ(::listen(listener, 8), 0);  // takes connections, never says a word
    CScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str());
    auto windows = CreateWindowSystem();
    const long long ms = test::TimeMs([&] {
        EXPECT_FALSE(windows->FindWindow("ALMail32Class", nullptr));
        EXPECT_EQ(windows->RegisterWindow("Dravena", true, nullptr), nullptr);
    });
    // Two calls are made and three lookup limits allowed, which leaves one for slow machines.
    EXPECT_LT(ms, 3 * kWindowLookupTimeoutMs);
    ::close(listener);
}

/// A bus that completes the handshake (authentication and the Hello call, which gives the
/// client the unique name ":1.7") and then never answers again, as a daemon that hangs does.
class CStallingBus {
  public:
    explicit CStallingBus(const std::string& path) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size());
        m_bListening =
            m_listener >= 0 && path.size() < sizeof address.sun_path &&
            ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_listener, 8) == 0;
        // Without a listening socket no thread is started, and the test learns of it from
        // IsListening.
        if (m_bListening) {
            m_thread = std::thread([this] { Serve(); });
        }
    }
    ~CStallingBus() {
        m_bStop = true;
        // After the join nothing else touches m_clients, so the list needs no lock.
        if (m_thread.joinable()) {
            m_thread.join();
        }
        for (const int fd : m_clients) {
            ::close(fd);
        }
        ::close(m_listener);
    }
    CStallingBus(const CStallingBus&) = delete;
    CStallingBus& operator=(const CStallingBus&) = delete;

    bool IsListening() const { return m_bListening; }

  private:
    void Serve() {
        while (!m_bStop) {
            pollfd ready{m_listener, POLLIN, 0};
            // The wait is cut into 50 ms pieces so that the stop flag is seen soon.
            if (::poll(&ready, 1, 50) == 1) {
                const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    // Kept open until the destructor: a closed socket would tell the client that
                    // the bus is gone, while this bus has to look alive and silent.
                    m_clients.push_back(client);
                    Handshake(client);
                }
            }
        }
    }

    // Reads until `done` holds for what came, at most a few seconds; FALSE when it did not.
    static bool ReadUntil(int fd, std::string& got, const std::function<bool()>& done) {
        // `done` is asked before each read, because the bytes wanted may already have come with an
        // earlier read. 100 rounds of up to 50 ms make about five seconds.
        for (int i = 0; i < 100 && !done(); ++i) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 50) != 1) {
                continue;
            }
            char buffer[512];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        // Asked once more, since the read of the last round may have completed the data.
        return done();
    }

    static void Handshake(int fd) {
        std::string got;
        // The client is expected to send its whole authentication up to BEGIN without waiting for
        // replies, so the answers can all go out together afterwards.
        const auto begun = [&got] { return got.find("BEGIN\r\n") != std::string::npos; };
        if (!ReadUntil(fd, got, begun)) {
            return;
        }
        // "AUTH EXTERNAL" without the identity first draws an empty challenge ("DATA").
        const std::string data = got.find("\r\nDATA\r\n") != std::string::npos ? "DATA\r\n" : "";
        // The answers follow the order of the client's requests: the challenge if one is due, the
        // acceptance with a server id, then the consent to pass file descriptors if it was asked
        // for.
        const std::string ok = data + "OK 0123456789abcdef0123456789abcdef\r\n";
        const std::string agree =
            got.find("NEGOTIATE_UNIX_FD") != std::string::npos ? "AGREE_UNIX_FD\r\n" : "";
        WriteAll(fd, ok + agree);
        // The Hello call: its serial is bytes 8-11 of the header ('l': little-endian).
        const std::size_t start = got.find("BEGIN\r\n") + 7;
        // The start of the Hello call may have arrived in the same read as BEGIN, so counting goes
        // on in the same buffer. Twelve bytes reach to the end of the serial.
        if (!ReadUntil(fd, got, [&] { return got.size() >= start + 12; })) {
            return;
        }
        const std::string hello = got.substr(start);
        // The serial is copied into the reply byte for byte, which is right only if the call is
        // little-endian like the reply.
        if (hello.size() < 12 || hello[0] != 'l') {
            return;
        }
        std::string reply = {'l', 2, 1, 1};  // method return, no reply expected, version 1
        // Appends the lowest byte first: 9 becomes 09 00 00 00.
        const auto u32 = [&reply](std::uint32_t v) {
            for (int b = 0; b < 4; ++b) {
                reply += static_cast<char>((v >> (8 * b)) & 0xFF);
            }
        };
        // A bus string is its length in four bytes, the text and a NUL: 4 + 4 + 1 = 9 bytes. The
        // size is given explicitly because the literal contains NULs.
        const std::string body = std::string("\x04\0\0\0:1.7\0", 9);
        u32(static_cast<std::uint32_t>(body.size()));
        // A message serial must not be zero.
        u32(1);  // our own serial
        // Header fields: REPLY_SERIAL (u), SIGNATURE "s" (g), each padded to eight bytes.
        const std::string fields = std::string("\x05\x01u\0", 4) + hello.substr(8, 4) +
                                   std::string("\x08\x01g\0\x01s\0", 7);
        // The first field takes 8 bytes and the second 7, so 15 is written; the padding after the
        // last field is not counted.
        u32(static_cast<std::uint32_t>(fields.size()));
        reply += fields;
        // The body must start at a multiple of eight. Sixteen bytes of fixed header and 15 of
        // fields make 31, so one zero is added; the outer remainder gives none when the length
        // already fits.
        reply.append((8 - reply.size() % 8) % 8, '\0');
        // With this reply the client has its unique name and regards the connection as ready.
        // Nothing it sends later is read.
        WriteAll(fd, reply + body);
    }

    static void WriteAll(int fd, const std::string& data) {
        ssize_t ignored = ::write(fd, data.data(), data.size());
        (void)ignored;
    }

    int m_listener = -1;
    bool m_bListening = false;
    std::atomic<bool> m_bStop{false};
    std::vector<int> m_clients;
    std::thread m_thread;
};

TEST(WindowBusNoBusTest, ABusThatHangsAfterTheHandshakeHoldsNoCallLong) {
    CScratchFolder folder;
    CStallingBus stalling(folder.File("bus"));
    ASSERT_TRUE(stalling.IsListening());
    CScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder.File("bus")).c_str());
    auto windows = CreateWindowSystem();
    // Taking the window's name is a call of its own: it must be bounded like the lookups.
    const long long ms = test::TimeMs([&] {
        // The handshake succeeds here, so the failure has to come from a later call running out of
        // time and not from connecting.
        EXPECT_EQ(windows->RegisterWindow("Dravena", true, nullptr), nullptr);
        EXPECT_FALSE(windows->FindWindow("ALMail32Class", nullptr));
    });
    EXPECT_LT(ms, 3 * kWindowLookupTimeoutMs);
}

TEST(WindowBusNoBusTest, AFakeWithoutABusStillRecordsAndEnds) {
    CScratchFolder folder;
    CScopedEnv record("TESSORA_FAKE_RECORD", folder.Path().c_str());
    CScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessora/bus");
    CScopedEnv stay("TESSORA_FAKE_STAY_MS", "0");
    auto launcher = CreateProcessLauncher();
    const ProcessId pid =
        launcher->Start({test::HelperPath("fake_almail32"), "/file:/nonexistent"}, nullptr);
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return !launcher->IsRunning(pid); }));
    // Neither the bus nor the file in the argument exists, yet the fake writes its log line and
    // ends, leaving no window record.
    EXPECT_FALSE(std::filesystem::exists(folder.File("almail32.window")));
    EXPECT_EQ(test::ReadAll(folder.File("log")), "almail32\n");
}

}  // namespace
}  // namespace tessora
