/*
 * Passes the mailer holder and prompts to a new sheet that the caller owns.
 */
#include "ui/settings_ui/settings_sheet_factory.h"

#include "ui/settings_ui/settings_sheet.h"

namespace tessora {

std::unique_ptr<QDialog> CSettingSheetFactory::CreateSettingsDialog(QWidget* parent) {
    return std::make_unique<CSettingSheet>(m_mailers, m_prompts, parent);
}

}  // namespace tessora
