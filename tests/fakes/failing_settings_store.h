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
    class Session : public ISettingsSession {
      public:
        Session(std::shared_ptr<ISettingsSession> inner, int failAt)
            : m_inner(std::move(inner)), m_nFailAt(failAt) {}
        SettingsNodeId Top() override { return m_inner->Top(); }
        SettingsNodeId OpenChild(SettingsNodeId parent, std::string_view name) override {
            return m_inner->OpenChild(parent, name);
        }
        SettingsNodeId CreateChild(SettingsNodeId parent, std::string_view name) override {
            return m_inner->CreateChild(parent, name);
        }
        std::size_t ChildCount(SettingsNodeId parent) override {
            return m_inner->ChildCount(parent);
        }
        bool ChildNameAt(SettingsNodeId parent, std::size_t index, std::string* name) override {
            return m_inner->ChildNameAt(parent, index, name);
        }
        bool DeleteChild(SettingsNodeId parent, std::string_view name) override {
            return m_inner->DeleteChild(parent, name);
        }
        bool DeleteTree(SettingsNodeId parent, std::string_view name) override {
            return m_inner->DeleteTree(parent, name);
        }
        bool GetValue(SettingsNodeId key, std::string_view name, SettingsValue* value) override {
            return m_inner->GetValue(key, name, value);
        }
        bool SetValue(SettingsNodeId key, std::string_view name, DWORD type,
                      std::string_view data) override {
            if (++m_nWrites == m_nFailAt) {
                m_strError = kRefusal;
                return false;
            }
            return m_inner->SetValue(key, name, type, data);
        }
        bool DeleteValue(SettingsNodeId key, std::string_view name) override {
            return m_inner->DeleteValue(key, name);
        }
        std::vector<SettingsValue> Values(SettingsNodeId key) override {
            return m_inner->Values(key);
        }
        bool Commit() override {
            m_bEnded = true;
            return m_inner->Commit();
        }
        void Rollback() override {
            m_bEnded = true;
            m_inner->Rollback();
        }
        bool Ended() const { return m_bEnded; }
        std::string LastError() const override {
            return m_strError.empty() ? m_inner->LastError() : m_strError;
        }

      private:
        std::shared_ptr<ISettingsSession> m_inner;
        int m_nFailAt;
        int m_nWrites = 0;
        bool m_bEnded = false;
        std::string m_strError;
    };

    std::shared_ptr<CMemorySettingsStore> m_inner;
    std::weak_ptr<Session> m_active;
    int m_nFailAt = 0;
};

}  // namespace tessora::testing
