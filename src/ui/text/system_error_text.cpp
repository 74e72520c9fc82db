/*
 * Decodes the two strings separately and joins them as QStrings, so bytes of different encodings
 * never share one buffer; the newline needs a non-empty headline.
 */
#include "ui/text/system_error_text.h"

#include "ui/text/sjis_codec.h"

namespace tessora {

QString SystemErrorText(const SystemError& error) {
    QString text = SjisToQString(error.m_strText);
    if (!error.m_strOsReason.empty()) {
        if (!text.isEmpty())
            text += u'\n';
        text += QString::fromLocal8Bit(error.m_strOsReason.data(),
                                       static_cast<qsizetype>(error.m_strOsReason.size()));
    }
    return text;
}

}  // namespace tessora
