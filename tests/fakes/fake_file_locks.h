#pragma once
// Locks for tests that keep their files in memory: a lock is held while its object lives;
// names in `heldElsewhere` are held by someone else, names in `failing` cannot be locked.
// Lock files are never made; RemoveFile only records the name.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/system/file_locks.h"

namespace tessora::testing {

class FakeFileLocks : public IFileLocks {
  public:
    LockResult Take(const std::string& path, std::unique_ptr<IHeldLock>* lock,
                    SystemError* error) override {
        lock->reset();
        taken.push_back(path);
        if (failing.count(path) != 0) {
            if (error != nullptr) {
                error->m_strText = path;
                error->m_strOsReason = "No locks available";
            }
            return LockResult::Failed;
        }
        if (heldElsewhere.count(path) != 0 || held.count(path) != 0) {
            return LockResult::HeldElsewhere;
        }
        held.insert(path);
        *lock = std::make_unique<Lock>(*this, path);
        return LockResult::Taken;
    }

    std::set<std::string> heldElsewhere;
    std::set<std::string> failing;
    std::set<std::string> held;        ///< by this fake's live locks
    std::vector<std::string> taken;    ///< every Take, in order
    std::vector<std::string> removed;  ///< every RemoveFile, in order

  private:
    class Lock : public IHeldLock {
      public:
        Lock(FakeFileLocks& owner, std::string path) : m_owner(owner), m_path(std::move(path)) {}
        ~Lock() override { m_owner.held.erase(m_path); }
        bool RemoveFile(SystemError*) override {
            m_owner.removed.push_back(m_path);
            return true;
        }

      private:
        FakeFileLocks& m_owner;
        std::string m_path;
    };
};

}  // namespace tessora::testing
