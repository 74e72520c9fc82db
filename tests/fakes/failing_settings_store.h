#pragma once
// A settings store that refuses one chosen value write in the middle of a unit of work and goes
// on as if nothing had happened: later writes succeed and a commit stores them. It passes
// everything to an inner memory store. This is harsher than the file store (which ends a unit
// it cannot continue), so a writer that ignores a refused write and commits is caught storing
// half a list.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_store.h"
#include "fakes/forwarding_settings_session.h"

namespace tessora::testing {

class CFailingSettingsStore : public ISettingsStore {
  public:
    /// The text the refused write reports.
    static constexpr const char* kRefusal = "the disk is full (test)";

    CFailingSettingsStore() : m_inner(std::make_shared<CMemorySettingsStore>()) {}

    /// The Nth value write (counted from 1) of every later unit of work fails; 0 writes all.
    void FailValueWrite(int n) { m_nFailAt = n; }
    CMemorySettingsStore& Inner() { return *m_inner; }

    std::shared_ptr<ISettingsSession> BeginSession() override {
        if (std::shared_ptr<Session> active = m_active.lock(); active && !active->Ended()) {
            return active;
        }
        auto session = std::make_shared<Session>(m_inner->BeginSession(), m_nFailAt);
        m_active = session;
        return session;
    }
    std::string LastError() const override { return m_inner->LastError(); }

  private:
    class Session : public CForwardingSettingsSession {
      public:
        Session(std::shared_ptr<ISettingsSession> inner, int failAt)
            : CForwardingSettingsSession(std::move(inner)), m_nFailAt(failAt) {}
        bool DeleteTree(SettingsNodeId parent, std::string_view name) override {
            return Inner().DeleteTree(parent, name);
        }
        bool SetValue(SettingsNodeId key, std::string_view name, DWORD type,
                      std::string_view data) override {
            if (++m_nWrites == m_nFailAt) {
                m_strError = kRefusal;
                return false;
            }
            return Inner().SetValue(key, name, type, data);
        }
        std::string LastError() const override {
            return m_strError.empty() ? Inner().LastError() : m_strError;
        }

      private:
        int m_nFailAt;
        int m_nWrites = 0;
        std::string m_strError;
    };

    std::shared_ptr<CMemorySettingsStore> m_inner;
    std::weak_ptr<Session> m_active;
    int m_nFailAt = 0;
};

}  // namespace tessora::testing
