/*
 * Reads, writes, lists, compares and deletes files through the wide Win32 calls. Paths arrive in
 * Shift_JIS and are converted to UTF-16 before the system sees them; failures are reported through
 * an optional SystemError beside the return value. Both replacing writers share one path: the
 * bytes go to a temporary file in the target's folder, are flushed and closed, and only then is
 * that file moved over the target, so a failed write leaves the old content in place. The class
 * methods keep no state between calls, and each handle is closed by the scope that opened it.
 */
#include "platform/windows/windows_file_system.h"

#include <random>

#include "platform/file_system_texts.h"
#include "platform/windows/windows_own_files.h"
#include "platform/windows/windows_text.h"

#include "platform/windows/win32.h"

namespace tessora {
namespace {

using namespace file_texts;

// Builds the headline by joining `what` directly to the name. The code comes in as a parameter
// because callers must fetch it before another system call overwrites it. With a null `error` the
// caller learns of the failure from the return value alone.
void Fail(SystemError* error, const std::string& sjisName, const char* what, DWORD code) {
    if (error != nullptr) {
        *error = Win32Error(sjisName + what, code);
    }
}

bool ToWide(const std::string& path, std::wstring* wide, SystemError* error) {
    if (SjisNameToWide(path, wide)) {
        return true;
    }
    // No system call has failed at this point, so the reason is emptied; otherwise text from an
    // earlier use of the same SystemError would remain.
    if (error != nullptr) {
        error->m_strText = UnspellableNameText(path);
        error->m_strOsReason.clear();
    }
    return false;
}

// Sole owner of one Win32 handle. Copying is deleted because two owners would close the same
// handle twice.
class Handle {
  public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : m_h(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return m_h; }
    // Win32 calls differ in how they report failure: CreateFileW gives INVALID_HANDLE_VALUE,
    // others give null. Both count as no handle.
    bool Ok() const { return m_h != INVALID_HANDLE_VALUE && m_h != nullptr; }
    // Closes the handle held so far and drops any error of that close; a caller that needs the
    // error calls Close itself first.
    void Reset(HANDLE h) {
        Close();
        m_h = h;
    }
    /// Closes now; 0, or the error of a failed close.
    DWORD Close() {
        DWORD err = 0;
        if (Ok() && !::CloseHandle(m_h)) {
            err = ::GetLastError();
        }
        // Forgotten even when the close failed, so a second Close or the destructor does nothing
        // and returns 0 or ends quietly.
        m_h = INVALID_HANDLE_VALUE;
        return err;
    }

  private:
    HANDLE m_h;
};

/// Writes all of `bytes`; 0, or the error of the failure.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // WriteFile takes a 32-bit length, so large content goes out in pieces of at most 1 GiB:
        // 2.5 GiB becomes 1, 1 and 0.5 GiB. Empty content makes no call and succeeds.
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteFile(file, p, chunk, &written, nullptr)) {
            return ::GetLastError();
        }
        // Advances by what was really written, not by the chunk asked for, so a short write is
        // continued from the right byte.
        p += written;
        left -= written;
    }
    return 0;
}

// Keeps the trailing separator, so FolderOf and BaseOf joined give the path back. A bare name has
// an empty folder, which leaves names built from it relative to the current folder.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring BaseOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// For "C:\mail\a.txt" this gives something like "C:\mail\.a.txt.k3x09abz.tmp". Staying in the
// target's folder keeps both names on one volume, which the later move needs because it does not
// allow copying. The name is only probably unused; WriteTemporary settles that with CREATE_NEW.
std::wstring TemporaryName(const std::wstring& target) {
    // One generator for each thread, so concurrent writers need no lock.
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring suffix;
    for (int i = 0; i < 8; ++i) {
        // The remainder is 0 to 35, so the array's closing null at index 36 is never picked.
        suffix += kDigits[random() % 36];
    }
    return FolderOf(target) + L"." + BaseOf(target) + L"." + suffix + L".tmp";
}

/// Reads `file` to its end into `content`; FALSE, with the reason, when a read fails.
bool ReadAll(HANDLE file, const std::string& path, std::string* content, SystemError* error) {
    char buffer[65536];
    for (;;) {
        // A successful read of 0 bytes marks the end. A file of 150,000 bytes arrives as 65,536,
        // 65,536 and 18,928, followed by the empty read.
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD err = ::GetLastError();
            // Drops the pieces already read, so a caller never mistakes a partial file for a whole
            // one.
            content->clear();
            Fail(error, path, kCannotRead, err);
            return false;
        }
        if (got == 0) {
            break;
        }
        content->append(buffer, got);
    }
    return true;
}

DWORD Attributes(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str());
}

}  // namespace

// A name that cannot be converted counts as absent. The attributes are those of the name itself,
// so a link whose target is gone still exists here.
bool CWindowsFileSystem::Exists(const std::string& path) {
    std::wstring wide;
    return SjisNameToWide(path, &wide) && Attributes(wide) != INVALID_FILE_ATTRIBUTES;
}

bool CWindowsFileSystem::IsDirectory(const std::string& path) {
    std::wstring wide;
    if (!SjisNameToWide(path, &wide)) {
        return false;
    }
    const DWORD attributes = Attributes(wide);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CWindowsFileSystem::ListFolder(const std::string& folder, std::vector<std::string>* names,
                                    SystemError* error) {
    names->clear();
    std::wstring wide;
    if (!ToWide(folder, &wide, error)) {
        return false;
    }
    // The separator is added only when missing. An empty folder name stays empty, and the pattern
    // "*" then lists the current folder.
    if (!wide.empty() && wide.back() != L'/' && wide.back() != L'\\') {
        wide += L'\\';
    }
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((wide + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_FILE_NOT_FOUND) {
            return true;  // an empty folder (a drive's root has no "." entries)
        }
        Fail(error, folder, kCannotRead, err);
        return false;
    }
    do {
        const std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..") {
            names->push_back(WideNameToSjis(name));
        }
    } while (::FindNextFileW(find, &data));
    // Read before FindClose, which could replace it. FindNextFileW returns false both at the end
    // and on an error, and only this code tells the two apart; a listing cut short is thrown away
    // whole.
    const DWORD err = ::GetLastError();
    ::FindClose(find);
    if (err != ERROR_NO_MORE_FILES) {
        names->clear();
        Fail(error, folder, kCannotRead, err);
        return false;
    }
    return true;
}

bool CWindowsFileSystem::ReadFile(const std::string& path, std::string* content,
                                  SystemError* error) {
    content->clear();
    std::wstring wide;
    if (!ToWide(path, &wide, error)) {
        return false;
    }
    // Shares reading, writing and deleting, so this open does not stop other programs from
    // changing or replacing the file meanwhile.
    const Handle file(::CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Ok()) {
        // Saved first, because IsDirectory makes a system call of its own that may change the last
        // error.
        DWORD err = ::GetLastError();
        // A folder opens only with backup semantics: say what it is.
        if (err == ERROR_ACCESS_DENIED && IsDirectory(path)) {
            err = ERROR_DIRECTORY;
        }
        Fail(error, path, kCannotRead, err);
        return false;
    }
    return ReadAll(file.Get(), path, content, error);
}

namespace {

// Writes `bytes` to a new hidden file beside `target` (a fresh name until one is free), flushed
// and closed; its name in `temporary`, left empty when none could be made. 0 or the error.
DWORD WriteTemporary(const std::wstring& target, std::string_view bytes, std::wstring* temporary) {
    Handle file;
    DWORD err = 0;
    // Only a name collision leads to another try; any other error ends the loop at once. After 100
    // collisions the result is ERROR_FILE_EXISTS.
    for (int attempt = 0; attempt < 100 && !file.Ok(); ++attempt) {
        *temporary = TemporaryName(target);
        file.Reset(::CreateFileW(temporary->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_HIDDEN, nullptr));
        // The error is still CreateFileW's: Reset closes nothing here, since the loop runs only
        // while no handle is held.
        err = file.Ok() ? 0 : ::GetLastError();
        if (err != 0 && err != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (!file.Ok()) {
        temporary->clear();
        return err;
    }
    // From here on the file exists, so its name stays in `temporary` even on failure, and the
    // caller has to delete it.
    err = WriteAll(file.Get(), bytes);
    if (err == 0 && !::FlushFileBuffers(file.Get())) {
        err = ::GetLastError();
    }
    // Closes in every case, but reports the close's error only when nothing failed earlier, so the
    // first cause is kept. The close must come before the caller's move, because the file was
    // opened without any sharing.
    if (const DWORD closeErr = file.Close(); err == 0) {
        err = closeErr;
    }
    return err;
}

}  // namespace

bool CWindowsFileSystem::WriteFileReplacing(const std::string& path, std::string_view bytes,
                                            SystemError* error) {
    std::wstring target;
    if (!ToWide(path, &target, error)) {
        return false;
    }
    // Read once, before anything is written. The value serves both refusals below and is later
    // copied to the new file; INVALID_FILE_ATTRIBUTES has all bits set, so it must be ruled out
    // before a bit is tested.
    const DWORD old = Attributes(target);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Fail(error, path, kCannotWrite, ERROR_DIRECTORY);
        return false;
    }
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0) {
        Fail(error, path, kCannotWrite, ERROR_ACCESS_DENIED);
        return false;
    }
    std::wstring temporary;
    DWORD err = WriteTemporary(target, bytes, &temporary);
    if (err == 0) {
        // The new file takes the old one's attributes (a new file is a plain one).
        const DWORD attributes = old != INVALID_FILE_ATTRIBUTES ? old : FILE_ATTRIBUTE_NORMAL;
        ::SetFileAttributesW(temporary.c_str(), attributes);
        if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            err = ::GetLastError();
        }
    }
    if (err != 0) {
        // An empty name means that no temporary file was made and there is nothing to delete.
        // `err` was saved earlier, so the cleanup calls cannot alter the reason reported.
        if (!temporary.empty()) {
            ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(temporary.c_str());
        }
        Fail(error, path, kCannotWrite, err);
        return false;
    }
    return true;
}

bool CWindowsFileSystem::ReadOwnFile(const std::string& path, std::string* content,
                                     SystemError* error) {
    content->clear();
    std::wstring wide;
    if (!ToWide(path, &wide, error)) {
        return false;
    }
    // The name itself is opened (a link or junction is not followed) and then looked at.
    const Handle file(::CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Ok()) {
        const DWORD err = ::GetLastError();
        // A folder fails to open without backup semantics and never reaches OwnFileRefusal, so it
        // is recognised here and refused with the same wording.
        if (err == ERROR_ACCESS_DENIED && IsDirectory(path)) {
            Refuse(error, path, kNotRegular, kSoNotRead);
        } else {
            Fail(error, path, kCannotRead, err);
        }
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info)) {
        Fail(error, path, kCannotRead, ::GetLastError());
        return false;
    }
    // The check looks at the open handle, not at the name again, so the object examined is the
    // very one read below, even if the name is replaced in between.
    if (const char* why = OwnFileRefusal(file.Get(), info); why != nullptr) {
        Refuse(error, path, why, kSoNotRead);
        return false;
    }
    return ReadAll(file.Get(), path, content, error);
}

bool CWindowsFileSystem::WriteOwnFileReplacing(const std::string& path, std::string_view bytes,
                                               SystemError* error) {
    std::wstring target;
    if (!ToWide(path, &target, error)) {
        return false;
    }
    const DWORD old = Attributes(target);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Fail(error, path, kCannotWrite, ERROR_DIRECTORY);
        return false;
    }
    std::wstring temporary;
    // Each step below runs only while `err` is 0, so the first failure skips the rest and reaches
    // the shared cleanup.
    DWORD err = WriteTemporary(target, bytes, &temporary);
    // A new plain file: nothing of what was at the name is kept. MoveFileExW replaces a link
    // at the name itself.
    if (err == 0 && !::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL)) {
        err = ::GetLastError();
    }
    if (err == 0 && !::MoveFileExW(temporary.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        err = ::GetLastError();
    }
    if (err != 0) {
        if (!temporary.empty()) {
            ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(temporary.c_str());
        }
        Fail(error, path, kCannotWrite, err);
        return false;
    }
    return true;
}

NewFileResult CWindowsFileSystem::CreateNewFile(const std::string& path, std::string_view bytes,
                                                SystemError* error) {
    std::wstring wide;
    if (!ToWide(path, &wide, error)) {
        return NewFileResult::Failed;
    }
    // CREATE_NEW makes the existence test and the creation one step, so of two programs racing for
    // a name only one gets it.
    Handle file(::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Ok()) {
        const DWORD err = ::GetLastError();
        Fail(error, path, kCannotCreate, err);
        // Nothing is deleted on this path, since the file at the name belongs to someone else.
        // `error` is filled for NameTaken too.
        return (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) ? NewFileResult::NameTaken
                                                                         : NewFileResult::Failed;
    }
    DWORD err = WriteAll(file.Get(), bytes);
    if (err == 0 && !::FlushFileBuffers(file.Get())) {
        err = ::GetLastError();
    }
    // The handle must be closed before the DeleteFileW below, because it does not share deletion.
    // That delete removes the partly written file, leaving the name free for another try.
    if (const DWORD closeErr = file.Close(); err == 0) {
        err = closeErr;
    }
    if (err != 0) {
        ::DeleteFileW(wide.c_str());
        Fail(error, path, kCannotWrite, err);
        return NewFileResult::Failed;
    }
    return NewFileResult::Created;
}

bool CWindowsFileSystem::Remove(const std::string& path, SystemError* error) {
    std::wstring wide;
    if (!ToWide(path, &wide, error)) {
        return false;
    }
    // Deletes files only; a folder fails here. For a symbolic link the link goes and its target
    // stays.
    if (!::DeleteFileW(wide.c_str())) {
        Fail(error, path, kCannotRemove, ::GetLastError());
        return false;
    }
    return true;
}

bool CWindowsFileSystem::SameFile(const std::string& a, const std::string& b) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
        std::wstring wide;
        if (!SjisNameToWide(path, &wide)) {
            return false;
        }
        // Asks for no read or write access, as only the identity is wanted, and backup semantics
        // let folders be opened too. Links are followed, so a link and its target compare as the
        // same file.
        const Handle file(
            ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return file.Ok() && ::GetFileInformationByHandle(file.Get(), info);
    };
    BY_HANDLE_FILE_INFORMATION infoA{};
    BY_HANDLE_FILE_INFORMATION infoB{};
    // Both names must open. Two equal paths to a missing file therefore give false.
    return identify(a, &infoA) && identify(b, &infoB) &&
           infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
           infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
}

}  // namespace tessora
