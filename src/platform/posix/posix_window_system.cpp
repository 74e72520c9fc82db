/*
 * Lets programs of one user find each other's windows and send them commands over the D-Bus
 * session bus. A window is a bus name under its class's prefix plus an object with a Command
 * method and an AcceptsFiles property. CBusWindowRegistration serves such an object on its own
 * connection and thread, while CSdBusWindowSystem lists the matching names and calls them over one
 * client connection guarded by m_mutex. Since the two sides share no connection, a program can
 * also send to a window of its own. A client connection that breaks is dropped, and the next call
 * opens a new one.
 */
#include "platform/posix/posix_window_system.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_bus.h"

namespace tessora {
namespace {

using SteadyClock = std::chrono::steady_clock;

/// Frees an sd_bus_error when it goes out of scope.
struct BusError {
    // The same empty error as SD_BUS_ERROR_NULL, without that macro's C compound literal.
    sd_bus_error m_error{nullptr, nullptr, 0};
    ~BusError() { sd_bus_error_free(&m_error); }
    bool Is(const char* name) const { return sd_bus_error_has_name(&m_error, name) != 0; }
};

struct MessageRef {
    sd_bus_message* m_p = nullptr;
    ~MessageRef() { sd_bus_message_unref(m_p); }
};

// These errors concern the connection itself, not one window, so callers stop trying further names
// and drop the bus.
bool IsConnectionError(int r) {
    return r == -ECONNRESET || r == -ENOTCONN || r == -EPIPE || r == -ESHUTDOWN;
}

// Turns the common deadline into the limit for one more call, so that several calls in a row share
// one time budget. After the deadline it gives 1 microsecond.
std::uint64_t RemainingUsec(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - SteadyClock::now());
    // sd-bus takes 0 for its own default of 25 s: never hand it 0.
    return left.count() > 0 ? static_cast<std::uint64_t>(left.count()) : 1;
}

/// Connects to the session bus and waits, at most `timeoutMs`, for the handshake: a peer that
/// takes the connection but never answers must not hold us for sd-bus's own long limits.
/// Null when there is no bus or it did not answer in time.
sd_bus* OpenUserBus(int timeoutMs) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        return nullptr;
    }
    // Calls made without a limit of their own (taking a name, asking for a sender's
    // credentials) would wait sd-bus's default of 25 s on a bus that stopped answering.
    sd_bus_set_method_call_timeout(bus, static_cast<std::uint64_t>(timeoutMs) * 1000);
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    // sd_bus_process advances the handshake and returns more than 0 while there may be more to do
    // at once; only at 0 does the loop sleep in sd_bus_wait, for no longer than the time left.
    for (;;) {
        const int ready = sd_bus_is_ready(bus);
        if (ready > 0) {
            return bus;
        }
        int r = ready < 0 ? ready : sd_bus_process(bus, nullptr);
        if (r > 0) {
            continue;
        }
        if (r >= 0 && SteadyClock::now() < deadline) {
            r = sd_bus_wait(bus, RemainingUsec(deadline));
        }
        if (r < 0 || SteadyClock::now() >= deadline) {
            // No flush: flushing waits for the very handshake that did not come.
            sd_bus_close_unref(bus);
            return nullptr;
        }
    }
}

/// The names under the class prefix, in name order. Empty on any failure.
std::vector<std::string> ListWindows(sd_bus* bus, const std::string& prefix,
                                     SteadyClock::time_point deadline, int* result) {
    // The result code tells an empty list from a failed call, which the caller needs to recognise
    // a broken connection.
    std::vector<std::string> names;
    MessageRef call;
    MessageRef reply;
    BusError error;
    int r = sd_bus_message_new_method_call(bus, &call.m_p, "org.freedesktop.DBus",
                                           "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "ListNames");
    if (r >= 0) {
        r = sd_bus_call(bus, call.m_p, RemainingUsec(deadline), &error.m_error, &reply.m_p);
    }
    char** strv = nullptr;
    if (r >= 0) {
        r = sd_bus_message_read_strv(reply.m_p, &strv);
    }
    *result = r;
    if (r < 0 || strv == nullptr) {
        return names;
    }
    // sd-bus hands over the array and its strings, so each string is freed whether it matches or
    // not, and then the array.
    for (char** it = strv; *it != nullptr; ++it) {
        if (std::strncmp(*it, prefix.c_str(), prefix.size()) == 0) {
            names.emplace_back(*it);
        }
        std::free(*it);
    }
    std::free(strv);
    std::sort(names.begin(), names.end());
    return names;
}

/// A registered window: its own connection, served by its own thread until destroyed.
class CBusWindowRegistration : public IWindowRegistration {
  public:
    // onCommand runs on the serving thread, not on the thread that registered the window, so it
    // must do its own locking or hand-over.
    CBusWindowRegistration(bool acceptsFiles, std::function<void(int)> onCommand)
        : m_bAcceptsFiles(acceptsFiles), m_onCommand(std::move(onCommand)) {}

    CBusWindowRegistration(const CBusWindowRegistration&) = delete;
    CBusWindowRegistration& operator=(const CBusWindowRegistration&) = delete;

    ~CBusWindowRegistration() override {
        // The thread uses the bus and the wake-up descriptor, so it is joined before they are
        // released. m_bStop is set before Wake, so the woken loop sees it. After a failed Open
        // there may be no thread, no bus or no descriptor, hence the checks.
        if (m_thread.joinable()) {
            m_bStop = true;
            Wake();
            m_thread.join();
        }
        sd_bus_slot_unref(m_pSlot);
        if (m_pBus != nullptr) {
            sd_bus_flush_close_unref(m_pBus);
        }
        if (m_wakeFd >= 0) {
            ::close(m_wakeFd);
        }
    }

    /// Connects, exports the object, takes a name and starts serving. FALSE on any failure,
    /// with what went wrong in `*problem`.
    bool Open(std::string_view windowClass, std::string* problem) {
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wakeFd < 0) {
            *problem = std::string("cannot make a wake-up descriptor: ") + std::strerror(errno);
            return false;
        }
        if (WindowClassBusPrefix(windowClass).empty()) {
            *problem = "the class has no bus name";
            return false;
        }
        m_pBus = OpenUserBus(kWindowLookupTimeoutMs);
        if (m_pBus == nullptr) {
            *problem = "no session bus answers";
            return false;
        }
        // The object is exported before the name is taken: whoever sees the name can then count on
        // an object behind it. The handlers get this pointer back as userdata, so the registration
        // must stay in place until the slot is released.
        int r = sd_bus_add_object_vtable(m_pBus, &m_pSlot, kWindowObjectPath, kWindowInterface,
                                         kVtable, this);
        if (r < 0) {
            *problem = std::string("cannot export the window: ") + std::strerror(-r);
            return false;
        }
        // The window's own element is random, so no other program can foresee the name and
        // take it first; a name that is taken all the same is tried again with a new one.
        r = -EEXIST;
        for (int attempt = 0; attempt < kNameAttempts && r == -EEXIST; ++attempt) {
            std::string token;
            if (!RandomToken(&token)) {
                *problem = std::string("no random numbers: ") + std::strerror(errno);
                return false;
            }
            const std::string name = WindowBusName(windowClass, token);
            if (name.empty()) {
                *problem = "the class has no bus name";
                return false;
            }
            // With flags 0 sd-bus neither queues for the name nor replaces an owner; a taken name
            // comes back as -EEXIST.
            r = sd_bus_request_name(m_pBus, name.c_str(), 0);
        }
        if (r < 0) {
            *problem = r == -EEXIST ? std::string("every name tried was taken by another program")
                                    : std::string("cannot take a name: ") + std::strerror(-r);
            return false;
        }
        try {
            // Started last: from here on the serving thread has the connection to itself, as an
            // sd_bus object is not made for use by several threads at once.
            m_thread = std::thread([this] { Serve(); });
        } catch (const std::system_error& e) {
            *problem = std::string("cannot start serving: ") + e.what();
            return false;
        }
        return true;
    }

    void SetAcceptsFiles(bool accepts) override {
        // exchange tells whether the value really changed, so a repeated call sends no signal. The
        // bus is not touched here; the serving thread sees m_bEmitChange after Wake and sends the
        // signal, and two quick changes may end up in one signal.
        if (m_bAcceptsFiles.exchange(accepts) != accepts) {
            m_bEmitChange = true;
            Wake();
        }
    }

  private:
    /// Names tried before registering gives up: with 128 random bits a second one is needed
    /// only when someone has taken a name we chose, which cannot be foreseen.
    static constexpr int kNameAttempts = 8;

    /// 128 bits from the system's random source as 32 lower-case hex digits.
    static bool RandomToken(std::string* token) {
        unsigned char bytes[16];
        std::size_t got = 0;
        while (got < sizeof bytes) {
            const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        static constexpr char kHex[] = "0123456789abcdef";
        token->clear();
        for (const unsigned char b : bytes) {
            *token += kHex[b >> 4];
            *token += kHex[b & 0x0F];
        }
        return true;
    }

    // Adds 1 to the eventfd counter, which stays readable until Serve reads it, so a wake-up sent
    // before poll begins is not lost. If the counter were full, the write would fail but the
    // descriptor would be readable already, so the result does not matter.
    void Wake() {
        const std::uint64_t one = 1;
        ssize_t ignored = ::write(m_wakeFd, &one, sizeof one);
        (void)ignored;
    }

    // Handles what sd-bus has pending, then sends a due change signal, and only then sleeps until
    // the bus, the wake-up descriptor or sd-bus's own timeout calls. Processing comes before poll
    // because sd-bus may hold messages it has already read from the socket, which poll would not
    // show.
    void Serve() {
        while (!m_bStop) {
            int r = sd_bus_process(m_pBus, nullptr);
            if (r < 0) {
                break;
            }
            if (r > 0) {
                continue;
            }
            // Cleared before sending: a change made meanwhile sets it again and gets a signal of
            // its own. The flush pushes the signal out now instead of leaving it in the output
            // queue.
            if (m_bEmitChange.exchange(false)) {
                sd_bus_emit_properties_changed(m_pBus, kWindowObjectPath, kWindowInterface,
                                               "AcceptsFiles", nullptr);
                sd_bus_flush(m_pBus);
            }
            pollfd fds[2] = {};
            fds[0].fd = sd_bus_get_fd(m_pBus);
            r = sd_bus_get_events(m_pBus);
            fds[0].events = static_cast<short>(r > 0 ? r : POLLIN);
            fds[1].fd = m_wakeFd;
            fds[1].events = POLLIN;
            std::uint64_t until = 0;
            int timeoutMs = -1;
            // The timeout is an absolute CLOCK_MONOTONIC time in microseconds, with UINT64_MAX for
            // none. It is rounded up to whole milliseconds: 1500 left gives (1500 + 999) / 1000 =
            // 2, since rounding down would wake the loop too early and make it spin.
            if (sd_bus_get_timeout(m_pBus, &until) >= 0 && until != UINT64_MAX) {
                timespec ts{};
                ::clock_gettime(CLOCK_MONOTONIC, &ts);
                const std::uint64_t now = static_cast<std::uint64_t>(ts.tv_sec) * 1000000 +
                                          static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
                timeoutMs = until > now ? static_cast<int>((until - now + 999) / 1000) : 0;
            }
            if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR) {
                break;
            }
            if (fds[1].revents & POLLIN) {
                std::uint64_t count = 0;
                ssize_t ignored = ::read(m_wakeFd, &count, sizeof count);
                (void)ignored;
            }
        }
    }

    /// Commands are taken from peers of our own user only.
    static bool SenderIsUs(sd_bus_message* m) {
        sd_bus_creds* creds = nullptr;
        if (sd_bus_query_sender_creds(m, SD_BUS_CREDS_EUID | SD_BUS_CREDS_UID, &creds) < 0) {
            return false;
        }
        uid_t uid = 0;
        // The effective user id is preferred and the real one is the fallback. When neither is
        // known, or the query itself fails, the sender is refused.
        bool known = sd_bus_creds_get_euid(creds, &uid) >= 0;
        if (!known) {
            known = sd_bus_creds_get_uid(creds, &uid) >= 0;
        }
        sd_bus_creds_unref(creds);
        return known && uid == ::geteuid();
    }

    // Runs the callback before replying, so the caller's wait covers the whole command and a
    // normal reply means that it returned without an exception. While it runs, this window serves
    // nothing else, not even AcceptsFiles queries.
    static int HandleCommand(sd_bus_message* m, void* userdata, sd_bus_error* error) {
        auto* self = static_cast<CBusWindowRegistration*>(userdata);
        if (!SenderIsUs(m)) {
            return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED,
                                    "commands are taken from this user's programs only");
        }
        std::int32_t command = 0;
        const int r = sd_bus_message_read(m, "i", &command);
        if (r < 0) {
            return r;
        }
        // An exception must not unwind through sd-bus's C frames: the sender hears of it.
        try {
            if (self->m_onCommand) {
                self->m_onCommand(command);
            }
        } catch (const WindowCommandError& e) {
            const std::string name = WindowErrorName(e.Code());
            return sd_bus_error_set(error, name.c_str(), e.what());
        } catch (const std::exception& e) {
            return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, e.what());
        } catch (...) {
            return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, "the command failed");
        }
        return sd_bus_reply_method_return(m, "");
    }

    static int GetAcceptsFiles(sd_bus*, const char*, const char*, const char*,
                               sd_bus_message* reply, void* userdata, sd_bus_error*) {
        auto* self = static_cast<CBusWindowRegistration*>(userdata);
        const int value = self->m_bAcceptsFiles ? 1 : 0;
        return sd_bus_message_append(reply, "b", value);
    }

    static const sd_bus_vtable kVtable[];

    std::atomic<bool> m_bAcceptsFiles;
    std::atomic<bool> m_bEmitChange{false};
    std::atomic<bool> m_bStop{false};
    std::function<void(int)> m_onCommand;
    sd_bus* m_pBus = nullptr;
    sd_bus_slot* m_pSlot = nullptr;
    int m_wakeFd = -1;
    std::thread m_thread;
};

// The table is static because sd-bus keeps a pointer to it as long as the slot exists. The
// unprivileged flag turns off sd-bus's own privilege check for Command; SenderIsUs decides
// instead.
const sd_bus_vtable CBusWindowRegistration::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Command", "i", "", CBusWindowRegistration::HandleCommand,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("AcceptsFiles", "b", CBusWindowRegistration::GetAcceptsFiles, 0,
                    SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_VTABLE_END,
};

}  // namespace

CSdBusWindowSystem::~CSdBusWindowSystem() {
    DropBus();
}

// Called with m_mutex held, as m_pBus is shared by the client calls. A failed opening leaves it
// null, so the next call tries again.
sd_bus* CSdBusWindowSystem::Bus() {
    if (m_pBus == nullptr) {
        m_pBus = OpenUserBus(kWindowLookupTimeoutMs);
    }
    return m_pBus;
}

void CSdBusWindowSystem::DropBus() {
    if (m_pBus != nullptr) {
        sd_bus_flush_close_unref(m_pBus);
        m_pBus = nullptr;
    }
}

bool CSdBusWindowSystem::FindWindow(std::string_view windowClass, WindowInfo* info) {
    const std::string prefix = WindowClassBusPrefix(windowClass);
    if (prefix.empty()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    sd_bus* bus = Bus();
    if (bus == nullptr) {
        return false;
    }
    // The clock starts after the bus is open, so a call that has to connect first may take up to
    // about twice the lookup limit.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kWindowLookupTimeoutMs);
    int r = 0;
    // If there are no names, r holds the outcome of ListWindows, and otherwise that of the last
    // window asked; the check after the loop relies on this.
    for (const std::string& name : ListWindows(bus, prefix, deadline, &r)) {
        if (SteadyClock::now() >= deadline) {
            break;
        }
        MessageRef call;
        MessageRef reply;
        BusError error;
        r = sd_bus_message_new_method_call(bus, &call.m_p, name.c_str(), kWindowObjectPath,
                                           "org.freedesktop.DBus.Properties", "Get");
        if (r >= 0) {
            r = sd_bus_message_append(call.m_p, "ss", kWindowInterface, "AcceptsFiles");
        }
        if (r >= 0) {
            r = sd_bus_call(bus, call.m_p, RemainingUsec(deadline), &error.m_error, &reply.m_p);
        }
        int accepts = 0;
        if (r >= 0) {
            // Properties.Get answers with a variant; a value that is not a boolean makes the read
            // fail, and the next window is tried.
            r = sd_bus_message_read(reply.m_p, "v", "b", &accepts);
        }
        if (r >= 0) {
            if (info != nullptr) {
                info->acceptsFiles = accepts != 0;
            }
            return true;
        }
        if (IsConnectionError(r)) {
            break;
        }
    }
    if (IsConnectionError(r)) {
        DropBus();
    }
    return false;
}

bool CSdBusWindowSystem::SendCommand(std::string_view windowClass, int command, int timeoutMs) {
    return CallCommand(windowClass, command, timeoutMs, nullptr) == WindowCommandResult::Done;
}

WindowCommandResult CSdBusWindowSystem::CallCommand(std::string_view windowClass, int command,
                                                    int timeoutMs, WindowCommandFailure* failure) {
    const std::string prefix = WindowClassBusPrefix(windowClass);
    if (prefix.empty()) {
        return WindowCommandResult::NoWindow;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    sd_bus* bus = Bus();
    if (bus == nullptr) {
        return WindowCommandResult::NoWindow;
    }
    // A limit of 0 or less becomes 1 ms. The budget covers listing the names and the calls to the
    // windows, but not connecting.
    const auto deadline =
        SteadyClock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 1);
    int r = 0;
    WindowCommandResult result = WindowCommandResult::NoWindow;
    for (const std::string& name : ListWindows(bus, prefix, deadline, &r)) {
        MessageRef call;
        MessageRef reply;
        BusError error;
        r = sd_bus_message_new_method_call(bus, &call.m_p, name.c_str(), kWindowObjectPath,
                                           kWindowInterface, "Command");
        if (r >= 0) {
            r = sd_bus_message_append(call.m_p, "i", static_cast<std::int32_t>(command));
        }
        if (r >= 0) {
            r = sd_bus_call(bus, call.m_p, RemainingUsec(deadline), &error.m_error, &reply.m_p);
        }
        if (r >= 0) {
            return WindowCommandResult::Done;
        }
        // These errors mean that no window took the command, so passing it to the next name cannot
        // carry it out twice.
        const bool vanished = error.Is(SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                              error.Is(SD_BUS_ERROR_NAME_HAS_NO_OWNER) ||
                              error.Is(SD_BUS_ERROR_UNKNOWN_OBJECT);
        if (vanished) {
            result = WindowCommandResult::NoWindow;
            if (SteadyClock::now() >= deadline) {
                break;
            }
            continue;
        }
        const bool timedOut = r == -ETIMEDOUT || error.Is(SD_BUS_ERROR_TIMEOUT) ||
                              error.Is(SD_BUS_ERROR_NO_REPLY) || IsConnectionError(r);
        // No error name means that no bus error was filled in, as when the message could not be
        // built; there is no report to pass on, so it counts as no answer.
        if (timedOut || error.m_error.name == nullptr) {
            result = WindowCommandResult::NoAnswer;
            break;
        }
        result = WindowCommandResult::Failed;
        if (failure != nullptr) {
            const std::string_view errorName = error.m_error.name;
            const std::string_view errorPrefix = kWindowErrorPrefix;
            // substr clips at the end of a shorter name, so the comparison is simply false there.
            // With the prefix followed by 12 the code is 12.
            failure->strCode = errorName.substr(0, errorPrefix.size()) == errorPrefix
                                   ? std::string(errorName.substr(errorPrefix.size()))
                                   : std::string();
            failure->strText =
                error.m_error.message != nullptr ? error.m_error.message : std::string();
        }
        break;
    }
    if (IsConnectionError(r)) {
        DropBus();
    }
    return result;
}

std::unique_ptr<IWindowRegistration> CSdBusWindowSystem::RegisterWindow(
    std::string_view windowClass, bool acceptsFiles, std::function<void(int)> onCommand) {
    // Takes no lock, as it does not touch the client connection. When Open fails, the destructor
    // releases whatever had been set up by then.
    auto registration =
        std::make_unique<CBusWindowRegistration>(acceptsFiles, std::move(onCommand));
    std::string problem;
    if (!registration->Open(windowClass, &problem)) {
        // Said once, here: the caller can only go on without its window name, and other
        // programs will not find this window.
        // Class names are Shift_JIS: bytes outside printable ASCII are shown as escapes.
        std::string shown;
        for (const char ch : windowClass) {
            const auto c = static_cast<unsigned char>(ch);
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += c >= 0x20 && c < 0x7F ? std::string(1, ch) : std::string(escaped);
        }
        std::fprintf(stderr, "%s: the window of class \"%s\" is not registered: %s\n",
                     program_invocation_short_name, shown.c_str(), problem.c_str());
        return nullptr;
    }
    return registration;
}

}  // namespace tessora
