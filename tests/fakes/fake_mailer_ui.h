#pragma once
// The editor's side of an adapter: records the messages shown and the commands posted.

#include <string>
#include <vector>

#include "core/mailers/mailer_services.h"

namespace tessora::testing {

class FakeMailerUi : public IMailerUi {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void PostCommand(int command) override { commands.push_back(command); }
    std::vector<std::string> messages;
    std::vector<int> commands;
};

}  // namespace tessora::testing
