#pragma once
/// CSettingSheetFactory: makes the settings sheet for the frame's settings command.

#include "ui/editor/settings_dialog_factory.h"

namespace tessora {

class CMailerHolder;
class IUserPrompts;

class CSettingSheetFactory : public ISettingsDialogFactory {
  public:
    /// `mailers` and `prompts` go to every sheet made; they must outlive the sheets.
    CSettingSheetFactory(CMailerHolder& mailers, IUserPrompts& prompts)
        : m_mailers(mailers), m_prompts(prompts) {}

    std::unique_ptr<QDialog> CreateSettingsDialog(QWidget* parent) override;

  private:
    CMailerHolder& m_mailers;
    IUserPrompts& m_prompts;
};

}  // namespace tessora
