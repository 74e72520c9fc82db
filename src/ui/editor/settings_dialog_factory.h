#pragma once
/// ISettingsDialogFactory: makes the dialog the settings command 32771 opens, so the settings
/// sheet plugs into the frame without the frame knowing it.

#include <QDialog>

#include <memory>

namespace tessora {

class ISettingsDialogFactory {
  public:
    virtual ~ISettingsDialogFactory() = default;
    /// A new settings dialog owned by the caller, parented to `parent`; null when none can be
    /// made. Accepting the dialog means settings may have changed.
    virtual std::unique_ptr<QDialog> CreateSettingsDialog(QWidget* parent) = 0;
};

}  // namespace tessora
