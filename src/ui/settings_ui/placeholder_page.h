#pragma once
/// CPlaceholderPage: a settings page that is not built yet. It says so and where those
/// settings can be changed meanwhile, and writes nothing.

#include <QString>

#include "ui/dialogs/tree_sheet.h"

namespace tessora {

class CPlaceholderPage : public CTreeSheetPage {
    Q_OBJECT
  public:
    /// `topic` names the settings the page will hold ("返信").
    explicit CPlaceholderPage(QString topic, QWidget* parent = nullptr);

    void OnInitDialog() override;

  private:
    QString m_strTopic;
};

}  // namespace tessora
