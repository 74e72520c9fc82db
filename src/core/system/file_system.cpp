/*
 * Pairs a stateless file system, whose operations all fail through one helper or answer false,
 * with a purely textual check for leftover temporary names that never touches the disk.
 */
#include "core/system/file_system.h"

namespace tessora {
namespace {

class CNoFileSystem : public IFileSystem {
  public:
    bool Exists(const std::string&) override { return false; }
    bool IsDirectory(const std::string&) override { return false; }
    bool ListFolder(const std::string&, std::vector<std::string>* names,
                    SystemError* error) override {
        // Emptied so a reused list shows no earlier entries; unlike error, names must not be null.
        names->clear();
        return Fail(error);
    }
    bool ReadFile(const std::string&, std::string* content, SystemError* error) override {
        content->clear();
        return Fail(error);
    }
    bool ReadOwnFile(const std::string&, std::string* content, SystemError* error) override {
        content->clear();
        return Fail(error);
    }
    bool WriteFileReplacing(const std::string&, std::string_view, SystemError* error) override {
        return Fail(error);
    }
    bool WriteOwnFileReplacing(const std::string&, std::string_view,
                               SystemError* error) override {
        return Fail(error);
    }
    NewFileResult CreateNewFile(const std::string&, std::string_view, SystemError* error) override {
        Fail(error);
        // NameTaken would invite the caller to try further names, and none could succeed.
        return NewFileResult::Failed;
    }
    bool Remove(const std::string&, SystemError* error) override { return Fail(error); }
    bool SameFile(const std::string&, const std::string&) override { return false; }

  private:
    static bool Fail(SystemError* error) {
        // A reused error object would otherwise keep an older failure's reason.
        if (error != nullptr) {
            error->Clear();
        }
        return false;
    }
};

}  // namespace

bool IsReplacingTemporaryName(std::string_view name, std::string_view fileName) {
    constexpr std::size_t kRandom = 8;
    constexpr std::string_view kTail = ".tmp";
    // The exact length is tested first, which keeps the later indexing and substr calls in range.
    // For "a.txt" it is 1 + 5 + 1 + 8 + 4 = 19, as in ".a.txt.0k3f9z2b.tmp": second dot at index
    // 6, tail at 15.
    if (fileName.empty() || name.size() != 1 + fileName.size() + 1 + kRandom + kTail.size() ||
        name[0] != '.' || name.substr(1, fileName.size()) != fileName ||
        name[1 + fileName.size()] != '.' || name.substr(name.size() - kTail.size()) != kTail)
        return false;
    for (const char c : name.substr(2 + fileName.size(), kRandom))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

IFileSystem& NoFileSystem() {
    // Built on the first call and shared by every caller, so nobody may delete it.
    static CNoFileSystem none;
    return none;
}

}  // namespace tessora
