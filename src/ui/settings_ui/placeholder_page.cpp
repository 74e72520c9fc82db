/*
 * Fills the page with one wrapped, top-aligned label built around the topic; no control here marks
 * the page changed.
 */
#include "ui/settings_ui/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace tessora {

CPlaceholderPage::CPlaceholderPage(QString topic, QWidget* parent)
    : CTreeSheetPage(parent), m_strTopic(std::move(topic)) {}

void CPlaceholderPage::OnInitDialog() {
    auto* text = new QLabel(QString::fromUtf16(u"「%1」の設定ﾍﾟｰｼﾞは今後のﾊﾞｰｼﾞｮﾝで追加されます。\n"
                                               u"それまでは tessora-reg で設定を変更できます。")
                                .arg(m_strTopic),
                            this);
    text->setObjectName(QStringLiteral(u"placeholder"));
    text->setWordWrap(true);
    // Plain text keeps QLabel from reading markup in the topic and preserves the line break
    // between the two sentences.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addStretch(1);
}

}  // namespace tessora
