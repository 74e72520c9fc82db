#pragma once
// A settings store over another one that records every value written, in order, and can refuse
// the write of one value name, as a store held by another program refuses a change. Tests use
// it to check the order of writes and how a refused write is reported.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/settings_store.h"
#include "fakes/forwarding_settings_session.h"

namespace tessora {

class CRecordingSettingsStore : public ISettingsStore {
  public:
    explicit CRecordingSettingsStore(std::shared_ptr<ISettingsStore> inner)
        : m_inner(std::move(inner)) {}

    std::shared_ptr<ISettingsSession> BeginSession() override {
        if (auto alive = m_session.lock(); alive != nullptr && !alive->Ended())
            return alive;
        auto session = std::make_shared<Session>(*this, m_inner->BeginSession());
        m_session = session;
        return session;
    }
    std::string LastError() const override { return m_inner->LastError(); }
    SystemError LastFailure() const override { return m_inner->LastFailure(); }

    /// The names of the values written, in order (refused writes included, marked "!name").
    std::vector<std::string> m_written;
    /// A write of a value of this name is refused (empty: none is).
    std::string m_strRefuse;
    /// The reason a refused write gives.
    SystemError m_refusal;

  private:
    class Session : public testing::CForwardingSettingsSession {
      public:
        Session(CRecordingSettingsStore& owner, std::shared_ptr<ISettingsSession> inner)
            : CForwardingSettingsSession(std::move(inner)), m_owner(owner) {}
        bool SetValue(SettingsNodeId key, std::string_view name, DWORD type,
                      std::string_view data) override {
            if (!m_owner.m_strRefuse.empty() && name == m_owner.m_strRefuse) {
                m_owner.m_written.push_back("!" + std::string(name));
                m_bRefused = true;
                return false;
            }
            m_owner.m_written.emplace_back(name);
            return Inner().SetValue(key, name, type, data);
        }
        std::string LastError() const override {
            return m_bRefused ? m_owner.m_refusal.m_strOsReason : Inner().LastError();
        }
        SystemError LastFailure() const override {
            return m_bRefused ? m_owner.m_refusal : Inner().LastFailure();
        }

      private:
        CRecordingSettingsStore& m_owner;
        bool m_bRefused = false;
    };

    std::shared_ptr<ISettingsStore> m_inner;
    std::weak_ptr<Session> m_session;
};

}  // namespace tessora
