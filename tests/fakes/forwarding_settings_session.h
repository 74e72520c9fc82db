#pragma once
// A settings session that passes every call to an inner one and notes when it ended. Test
// stores that change one kind of call (a refused write, a record of writes) derive from it and
// override that call only.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/settings_store.h"

namespace tessora::testing {

class CForwardingSettingsSession : public ISettingsSession {
  public:
    explicit CForwardingSettingsSession(std::shared_ptr<ISettingsSession> inner)
        : m_inner(std::move(inner)) {}

    SettingsNodeId Top() override { return m_inner->Top(); }
    SettingsNodeId OpenChild(SettingsNodeId parent, std::string_view name) override {
        return m_inner->OpenChild(parent, name);
    }
    SettingsNodeId CreateChild(SettingsNodeId parent, std::string_view name) override {
        return m_inner->CreateChild(parent, name);
    }
    std::size_t ChildCount(SettingsNodeId parent) override { return m_inner->ChildCount(parent); }
    bool ChildNameAt(SettingsNodeId parent, std::size_t index, std::string* name) override {
        return m_inner->ChildNameAt(parent, index, name);
    }
    bool DeleteChild(SettingsNodeId parent, std::string_view name) override {
        return m_inner->DeleteChild(parent, name);
    }
    bool GetValue(SettingsNodeId key, std::string_view name, SettingsValue* value) override {
        return m_inner->GetValue(key, name, value);
    }
    bool SetValue(SettingsNodeId key, std::string_view name, DWORD type,
                  std::string_view data) override {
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
    std::string LastError() const override { return m_inner->LastError(); }

    /// True once the unit of work was committed or rolled back.
    bool Ended() const { return m_bEnded; }

  protected:
    ISettingsSession& Inner() const { return *m_inner; }

  private:
    std::shared_ptr<ISettingsSession> m_inner;
    bool m_bEnded = false;
};

}  // namespace tessora::testing
