#pragma once
// A file system for core tests. Reads see the files put into it (`memoryFiles`,
// `memoryFolders`) and, with `useDisk`, the real disk under the same names taken as they are
// (the test data's names are ASCII, so Shift_JIS and the system's spelling agree); writes
// and new files go to memory only; removals are recorded and never touch the disk. Every
// operation can be made to fail, with "permission denied" or a chosen text as the system's
// reason.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/system/file_system.h"
#include "fakes/system_error_print.h"

namespace tessora::testing {

class FakeFileSystem : public IFileSystem {
  public:
    bool Exists(const std::string& path) override {
        if (memoryFiles.count(path) != 0 || memoryFolders.count(path) != 0) {
            return true;
        }
        std::error_code ec;
        return useDisk && std::filesystem::exists(Disk(path), ec);
    }

    bool IsDirectory(const std::string& path) override {
        if (memoryFolders.count(path) != 0 ||
            (path.size() > 1 && path.back() == '/' &&
             memoryFolders.count(path.substr(0, path.size() - 1)) != 0)) {
            return true;
        }
        std::error_code ec;
        return useDisk && memoryFiles.count(path) == 0 &&
               std::filesystem::is_directory(Disk(path), ec);
    }

    bool ListFolder(const std::string& folder, std::vector<std::string>* names,
                    SystemError* error) override {
        names->clear();
        listed.push_back(folder);
        const std::string prefix = folder.empty() ? std::string() : folder + "/";
        bool found = memoryFolders.count(folder) != 0;
        auto addChild = [&](const std::string& path) {
            if (!prefix.empty() && path.compare(0, prefix.size(), prefix) != 0) {
                return;
            }
            const std::string rest = path.substr(prefix.size());
            if (!rest.empty() && rest.find('/') == std::string::npos) {
                names->push_back(rest);
            }
        };
        for (const auto& [path, content] : memoryFiles) {
            addChild(path);
        }
        for (const std::string& path : memoryFolders) {
            addChild(path);
        }
        std::error_code ec;
        if (useDisk && std::filesystem::is_directory(Disk(folder), ec)) {
            found = true;
            for (std::filesystem::directory_iterator it(Disk(folder), ec), end; !ec && it != end;
                 it.increment(ec)) {
                names->push_back(it->path().filename().string());
            }
        }
        if (!found || failList) {
            names->clear();
            return Fail(error, folder);
        }
        return true;
    }

    bool ReadFile(const std::string& path, std::string* content, SystemError* error) override {
        content->clear();
        reads.push_back(path);
        if (failRead.count(path) != 0) {
            return Fail(error, path);
        }
        if (const auto it = memoryFiles.find(path); it != memoryFiles.end()) {
            *content = it->second;
            return true;
        }
        std::error_code ec;
        if (!useDisk || memoryFolders.count(path) != 0 ||
            std::filesystem::is_directory(Disk(path), ec)) {
            return Fail(error, path);
        }
        std::ifstream in(Disk(path), std::ios::binary);
        if (!in) {
            return Fail(error, path);
        }
        content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }

    // The checks of the own file are the platform's: here it is read like any other, unless
    // it is named in `notOwn`.
    bool ReadOwnFile(const std::string& path, std::string* content, SystemError* error) override {
        if (notOwn.count(path) != 0) {
            content->clear();
            reads.push_back(path);
            return Fail(error, path);
        }
        return ReadFile(path, content, error);
    }

    bool WriteOwnFileReplacing(const std::string& path, std::string_view bytes,
                               SystemError* error) override {
        return WriteFileReplacing(path, bytes, error);
    }

    bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                            SystemError* error) override {
        writes.push_back(path);
        if (failWrite) {
            return Fail(error, path);
        }
        memoryFiles[path] = std::string(bytes);
        return true;
    }

    NewFileResult CreateNewFile(const std::string& path, std::string_view bytes,
                                SystemError* error) override {
        created.push_back(path);
        if (taken.count(path) != 0 || Exists(path)) {
            Fail(error, path);
            return NewFileResult::NameTaken;
        }
        if (failCreate) {
            Fail(error, path);
            return NewFileResult::Failed;
        }
        memoryFiles[path] = std::string(bytes);
        return NewFileResult::Created;
    }

    bool Remove(const std::string& path, SystemError* error) override {
        removed.push_back(path);
        if (failRemove) {
            return Fail(error, path);
        }
        memoryFiles.erase(path);
        return true;
    }

    bool SameFile(const std::string& a, const std::string& b) override {
        if (a == b) {
            return Exists(a);
        }
        if (const auto it = aliases.find(a); it != aliases.end() && it->second == b) {
            return true;
        }
        if (const auto it = aliases.find(b); it != aliases.end() && it->second == a) {
            return true;
        }
        std::error_code ec;
        return useDisk && std::filesystem::equivalent(Disk(a), Disk(b), ec);
    }

    std::map<std::string, std::string> memoryFiles;
    std::set<std::string> memoryFolders;
    std::set<std::string> taken;                 ///< names CreateNewFile finds taken
    std::map<std::string, std::string> aliases;  ///< pairs of names SameFile takes as one file
    std::set<std::string> failRead;              ///< files whose reading fails
    std::set<std::string> notOwn;                ///< files ReadOwnFile refuses
    bool useDisk = true;
    bool failList = false;
    bool failWrite = false;
    bool failCreate = false;
    bool failRemove = false;
    std::string failureReason = "permission denied";

    std::vector<std::string> listed;
    std::vector<std::string> reads;
    std::vector<std::string> writes;
    std::vector<std::string> created;
    std::vector<std::string> removed;

  private:
    static std::filesystem::path Disk(const std::string& path) {
        return path.empty() ? std::filesystem::path(".") : std::filesystem::path(path);
    }

    bool Fail(SystemError* error, const std::string& path) const {
        if (error != nullptr) {
            error->m_strText = path;
            error->m_strOsReason = failureReason;
        }
        return false;
    }
};

}  // namespace tessora::testing

namespace tessora::testing {

/// A FakeFileSystem over the real disk for tests of readers: names as they are, nothing in
/// memory, nothing written to the disk. One for the whole test program.
inline FakeFileSystem& DiskFiles() {
    static FakeFileSystem files;
    return files;
}

}  // namespace tessora::testing
