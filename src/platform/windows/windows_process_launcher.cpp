/*
 * Starts programs from Shift_JIS argument lists and keeps a process handle and start time for each
 * under its process id. Start adds entries under the mutex; the later queries get the handle from
 * Find and use it after the lock is released. That works because entries are not removed and their
 * handles are closed only by the destructor, so no call may still be running then. Deleting a file
 * after a process ends happens at once if it has ended, and is otherwise left to a separate
 * watcher program that inherits a handle to wait on.
 */
#include "platform/windows/windows_process_launcher.h"

#include <chrono>
#include <vector>

#include "platform/command_line.h"
#include "platform/file_names.h"
#include "platform/process.h"
#include "platform/windows/windows_text.h"

#include "platform/windows/win32.h"

namespace tessora {
namespace {

// "ﾌﾟﾛｸﾞﾗﾑが指定されていません"
constexpr const char* kNoProgram =
    "\xcc\xdf\xdb\xb8\xde\xd7\xd1\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82"
    "\xdc\x82\xb9\x82\xf1";
// "ﾌｧｲﾙを削除する監視ﾌﾟﾛｸﾞﾗﾑを起動できません"
constexpr const char* kNoWatcher =
    "\xcc\xa7\xb2\xd9\x82\xf0\x8d\xed\x8f\x9c\x82\xb7\x82\xe9\x8a\xc4\x8e\x8b\xcc\xdf\xdb\xb8"
    "\xde\xd7\xd1\x82\xf0\x8b\x4e\x93\xae\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
// "削除するﾌｧｲﾙが指定されていません"
constexpr const char* kNoFile =
    "\x8d\xed\x8f\x9c\x82\xb7\x82\xe9\xcc\xa7\xb2\xd9\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";
// " を削除できません"
constexpr const char* kCannotRemove =
    " \x82\xf0\x8d\xed\x8f\x9c\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
// "ﾌﾟﾛｸﾞﾗﾑ名に \" は使えません"
constexpr const char* kQuoteInProgram =
    "\xcc\xdf\xdb\xb8\xde\xd7\xd1\x96\xbc\x82\xc9 \" \x82\xcd\x8e\x67\x82\xa6\x82\xdc\x82\xb9"
    "\x82\xf1";

// A steady clock, so setting the system time does not move a deadline. The values mean something
// only when compared with each other.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetError(SystemError* error, std::string text, std::string osReason = std::string()) {
    if (error != nullptr) {
        error->m_strText = std::move(text);
        error->m_strOsReason = std::move(osReason);
    }
}

// A zero timeout only asks and does not wait. A failed wait counts as ended too, so a loop that
// tests this cannot run on with a bad handle.
bool Ended(HANDLE process) {
    return ::WaitForSingleObject(process, 0) != WAIT_TIMEOUT;
}

bool RemoveNow(const std::wstring& path, const std::string& sjisPath, SystemError* error) {
    if (::DeleteFileW(path.c_str())) {
        return true;
    }
    const DWORD err = ::GetLastError();
    // A file that is already gone is what the caller wanted, so it counts as removed.
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) {
        return true;
    }
    SetError(error, sjisPath + kCannotRemove, Win32ErrorText(err));
    return false;
}

/// Starts `commandLine` with `inherit` as its only inherited handle.
bool StartWithOneHandle(std::wstring commandLine, HANDLE inherit, DWORD* err) {
    // The first call fails by design: without a list it only stores the number of bytes the list
    // needs.
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size)) {
        *err = ::GetLastError();
        return false;
    }
    // The attribute list keeps a pointer to this array, not a copy, so the array must live until
    // the list is deleted.
    HANDLE handles[1] = {inherit};
    bool ok = ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                          sizeof handles, nullptr, nullptr) != 0;
    PROCESS_INFORMATION info{};
    if (ok) {
        STARTUPINFOEXW startup{};
        // The size of the extended structure, which EXTENDED_STARTUPINFO_PRESENT requires.
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = attributes;
        // Inheritance must be on for the handle list to work; the list then narrows it to the one
        // handle. The command line is this function's own copy because CreateProcessW may write
        // into the buffer.
        ok = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                              EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW | DETACHED_PROCESS,
                              nullptr, nullptr, &startup.StartupInfo, &info) != 0;
    }
    *err = ok ? 0 : ::GetLastError();
    ::DeleteProcThreadAttributeList(attributes);
    // Closing these handles does not stop the new process.
    if (ok) {
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
    }
    return ok;
}

}  // namespace

std::wstring RunningProgramFolder() {
    // Room for the longest path Windows can form. If the call fails, length is 0 and the result is
    // an empty string.
    std::wstring path(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

CWindowsProcessLauncher::~CWindowsProcessLauncher() {
    for (auto& entry : m_children) {
        ::CloseHandle(entry.second.m_hProcess);
    }
}

ProcessId CWindowsProcessLauncher::Start(const std::vector<std::string>& argv, SystemError* error) {
    if (argv.empty() || argv[0].empty()) {
        SetError(error, kNoProgram);
        return 0;
    }
    std::vector<std::string> native(argv.size());
    // The arguments are tested one by one before anything starts, so the error can name the one
    // that cannot be spelled. The wide form made here is thrown away; the finished line is
    // converted as a whole below.
    for (std::size_t i = 0; i < argv.size(); ++i) {
        std::wstring check;
        if (!SjisToSystemName(argv[i], &native[i]) || !Utf8ToWide(native[i], &check)) {
            SetError(error, UnspellableNameText(argv[i]));
            return 0;
        }
    }
    std::string line;
    if (!BuildWindowsCommandLine(native, &line)) {
        SetError(error, argv[0] + "\n" + kQuoteInProgram);
        return 0;
    }
    std::wstring wide;
    Utf8ToWide(line, &wide);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
        SetError(error, argv[0], Win32ErrorText(::GetLastError()));
        return 0;
    }
    ::CloseHandle(info.hThread);
    // Locked only now, so queries about other processes do not wait while CreateProcessW runs.
    std::lock_guard<std::mutex> lock(m_mutex);
    // The open handle keeps Windows from giving this id to another process, so the key stays
    // unique as long as the entry exists.
    m_children[info.dwProcessId] = Child{info.hProcess, NowMs()};
    m_strLastCommandLine = line;
    return info.dwProcessId;
}

// The handle still belongs to m_children, so callers must not close it. Null means the id was not
// started by this object.
HANDLE CWindowsProcessLauncher::Find(ProcessId process, std::int64_t* startMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_children.find(process);
    if (it == m_children.end()) {
        return nullptr;
    }
    if (startMs != nullptr) {
        *startMs = it->second.m_startMs;
    }
    return it->second.m_hProcess;
}

bool CWindowsProcessLauncher::WaitForInputIdle(ProcessId process, int timeoutMs) {
    std::int64_t startMs = 0;
    HANDLE handle = Find(process, &startMs);
    if (handle == nullptr) {
        return false;
    }
    // A negative timeout counts as 0, which still asks once.
    const std::int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    // In short slices, so a process that ends while it starts up is noticed at once.
    for (;;) {
        const std::int64_t left = deadline - NowMs();
        // With a timeout of 120 ms the slices are about 50, 50 and 20, then one last look with 0.
        const DWORD slice = static_cast<DWORD>(left <= 0 ? 0 : (left < 50 ? left : 50));
        const DWORD r = ::WaitForInputIdle(handle, slice);
        // Tested before the result, so a process that has ended is not reported as idle.
        if (Ended(handle)) {
            return false;
        }
        if (r == 0) {
            return true;
        }
        if (r == WAIT_FAILED) {
            break;  // no message queue: a console program
        }
        // left was taken before the wait, so the round that began with no time left has still
        // asked once.
        if (left <= 0) {
            return false;
        }
    }
    // Waits until the process has run long enough or the deadline comes, whichever is first. If it
    // settles at 1500 and the deadline is 2000, the wait ends at 1500 with true; with a deadline
    // of 1200 it ends there with false.
    const std::int64_t settled = startMs + kInputIdleSettleMs;
    const std::int64_t until = settled < deadline ? settled : deadline;
    const std::int64_t wait = until - NowMs();
    // Waiting on the process instead of sleeping returns as soon as it ends.
    if (::WaitForSingleObject(handle, static_cast<DWORD>(wait > 0 ? wait : 0)) != WAIT_TIMEOUT) {
        return false;
    }
    return settled <= deadline;
}

bool CWindowsProcessLauncher::IsRunning(ProcessId process) {
    HANDLE handle = Find(process);
    return handle != nullptr && !Ended(handle);
}

long CWindowsProcessLauncher::ExitCode(ProcessId process) {
    HANDLE handle = Find(process);
    DWORD code = 0;
    // Ended comes first because GetExitCodeProcess succeeds for a running process too and gives
    // 259 (STILL_ACTIVE), which a program may also return as its own code.
    if (handle == nullptr || !Ended(handle) || !::GetExitCodeProcess(handle, &code)) {
        return -1;
    }
    return static_cast<long>(code);
}

std::string CWindowsProcessLauncher::LastCommandLine() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strLastCommandLine;
}

bool CWindowsProcessLauncher::RemoveFileWhenEnded(ProcessId process, const std::string& sjisPath,
                                                  SystemError* error) {
    HANDLE handle = Find(process);
    if (handle == nullptr) {
        SetError(error, "process " + std::to_string(process) + " was not started here");
        return false;
    }
    if (sjisPath.empty()) {
        SetError(error, kNoFile);
        return false;
    }
    std::string utf8;
    std::wstring path;
    if (!SjisToSystemName(sjisPath, &utf8) || !Utf8ToWide(utf8, &path)) {
        SetError(error, UnspellableNameText(sjisPath));
        return false;
    }
    // No watcher is needed for a process that has ended; the file is removed here and the real
    // outcome is returned.
    if (Ended(handle)) {
        return RemoveNow(path, sjisPath, error);
    }
    HANDLE inheritable = nullptr;
    // The stored handle is not inheritable, so the watcher gets a duplicate that is. SYNCHRONIZE
    // lets it wait for the process and nothing more.
    if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &inheritable,
                           SYNCHRONIZE, TRUE, 0)) {
        SetError(error, kNoWatcher, Win32ErrorText(::GetLastError()));
        return false;
    }
    const std::string watcher = WideToUtf8(RunningProgramFolder()) + "tessora-winwin.exe";
    std::string line;
    // An inherited handle has the same number in the child, so it can be passed as decimal text.
    BuildWindowsCommandLine({watcher, "--remove-when-ended",
                             std::to_string(reinterpret_cast<std::uintptr_t>(inheritable)),
                             std::to_string(kRemoveWatchLimitMs), utf8},
                            &line);
    std::wstring wide;
    Utf8ToWide(line, &wide);
    DWORD err = 0;
    // A started watcher has its own copy, so ours is closed in either case. If the process ends
    // before the watcher waits, the handle is already signalled and no end is missed.
    const bool started = StartWithOneHandle(wide, inheritable, &err);
    ::CloseHandle(inheritable);
    if (!started) {
        SetError(error, kNoWatcher, Win32ErrorText(err));
        return false;
    }
    // Says that the watcher is running, not that the file is gone.
    return true;
}

}  // namespace tessora
