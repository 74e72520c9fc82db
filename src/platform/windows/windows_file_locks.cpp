/*
 * Takes an exclusive lock on a named file and hands it out as an object that keeps the lock for as
 * long as it lives. Take opens or creates the file, refuses links, folders and whatever
 * OwnFileRefusal rejects, then locks one byte without waiting. Since a holder may remove the file
 * in between, it finally compares the locked handle with what the name leads to now, and starts
 * again when they differ.
 */
#include "platform/windows/windows_file_locks.h"

#include "platform/file_system_texts.h"
#include "platform/windows/windows_own_files.h"
#include "platform/windows/windows_text.h"

#include "platform/windows/win32.h"

namespace tessora {
namespace {

using namespace file_texts;

// A holder that removes the file between our open and our lock makes us start again.
constexpr int kAttempts = 20;

// The code comes in as a parameter because callers close handles first, and that could replace
// GetLastError's value.
void Fail(SystemError* error, const std::string& sjisName, ::DWORD code) {
    if (error != nullptr) {
        *error = Win32Error(sjisName + kCannotLock, code);
    }
}

bool Identify(HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
    return ::GetFileInformationByHandle(file, info) != 0;
}

// Volume and file index identify a file whatever its name. Both handles must be open during the
// comparison, as an index can be reused once its file is gone.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

/// TRUE when `wide` names the file `info` describes (the name itself, no link followed).
bool NameIs(const std::wstring& wide, const BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 asks for attributes only, so the handle the caller already has open does not get in
    // the way.
    HANDLE named =
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // A name that is gone, or cannot be opened, counts as a different file, which makes Take try
    // again.
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION there{};
    const bool same = Identify(named, &there) && SameFile(there, info);
    ::CloseHandle(named);
    return same;
}

class CWindowsHeldLock : public IHeldLock {
  public:
    CWindowsHeldLock(HANDLE file, std::string sjis) : m_file(file), m_strSjis(std::move(sjis)) {}
    ~CWindowsHeldLock() override {
        // The range must equal the one locked in Take: offset 0 (the zeroed OVERLAPPED), length 1.
        OVERLAPPED at{};
        ::UnlockFileEx(m_file, 0, 1, 0, &at);
        ::CloseHandle(m_file);
    }
    CWindowsHeldLock(const CWindowsHeldLock&) = delete;
    CWindowsHeldLock& operator=(const CWindowsHeldLock&) = delete;

    bool RemoveFile(SystemError* error) override {
        // Through the held handle: exactly the locked file goes, whatever the name is now.
        FILE_DISPOSITION_INFO remove{};
        remove.DeleteFile = TRUE;
        // Works because Take opened the handle with DELETE access. The file is only marked here
        // and goes once its handles are closed, so this object still holds the lock until it is
        // destroyed.
        if (!::SetFileInformationByHandle(m_file, FileDispositionInfo, &remove, sizeof remove)) {
            if (error != nullptr) {
                *error = Win32Error(m_strSjis + kCannotRemove, ::GetLastError());
            }
            return false;
        }
        return true;
    }

  private:
    HANDLE m_file;
    std::string m_strSjis;
};

}  // namespace

LockResult CWindowsFileLocks::Take(const std::string& path, std::unique_ptr<IHeldLock>* lock,
                                   SystemError* error) {
    // Releases a lock the caller still has here, so that it cannot collide with the new one; after
    // any result but Taken the pointer is null.
    lock->reset();
    std::wstring wide;
    if (!SjisNameToWide(path, &wide)) {
        if (error != nullptr) {
            error->m_strText = UnspellableNameText(path);
            error->m_strOsReason.clear();
        }
        return LockResult::Failed;
    }
    ::DWORD err = 0;
    // Refused opens sleep 5 ms between tries: attempts 0 to 18 may retry, attempt 19 reports the
    // error, so the wait is about 95 ms or a little more.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // What is at the name is looked at first (a folder would only refuse the open).
        const ::DWORD named = ::GetFileAttributesW(wide.c_str());
        if (named != INVALID_FILE_ATTRIBUTES) {
            if ((named & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                Refuse(error, path, kIsLink, kSoNotLocked);
                return LockResult::Failed;
            }
            if ((named & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                Refuse(error, path, kNotRegular, kSoNotLocked);
                return LockResult::Failed;
            }
        }
        // Full sharing lets rivals open the file too, so that the byte lock decides who holds it.
        HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            err = ::GetLastError();
            // A file a holder is removing refuses new opens until its last handle closes.
            if (err == ERROR_ACCESS_DENIED && attempt + 1 < kAttempts) {
                ::Sleep(5);
                continue;
            }
            Fail(error, path, err);
            return LockResult::Failed;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!Identify(file, &info)) {
            err = ::GetLastError();
            ::CloseHandle(file);
            Fail(error, path, err);
            return LockResult::Failed;
        }
        if (const char* why = OwnFileRefusal(file, info); why != nullptr) {
            ::CloseHandle(file);
            Refuse(error, path, why, kSoNotLocked);
            return LockResult::Failed;
        }
        // The byte may lie past the end of the file, so a newly created empty file can be locked
        // as well.
        OVERLAPPED at{};
        if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                          &at)) {
            err = ::GetLastError();
            ::CloseHandle(file);
            // Another holder is an ordinary outcome, so `error` is left untouched.
            if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) {
                return LockResult::HeldElsewhere;
            }
            Fail(error, path, err);
            return LockResult::Failed;
        }
        // The holder before us may have removed the file after our open.
        if (NameIs(wide, info)) {
            *lock = std::make_unique<CWindowsHeldLock>(file, path);
            return LockResult::Taken;
        }
        ::UnlockFileEx(file, 0, 1, 0, &at);
        ::CloseHandle(file);
    }
    // The last attempt got its lock but the name had moved on; no system call failed, hence the
    // fixed code.
    Fail(error, path, ERROR_SHARING_VIOLATION);
    return LockResult::Failed;
}

}  // namespace tessora
