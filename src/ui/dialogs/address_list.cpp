/*
 * Turns a comma-separated address text into list entries and joins entries back with commas; both
 * splitters run the same loop and differ only in whether blanks before an entry are skipped.
 */
#include "ui/dialogs/address_list.h"

namespace tessora {
namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringList Split(QStringView text, bool trimLeading) {
    QStringList entries;
    qsizetype pos = 0;
    for (;;) {
        if (trimLeading) {
            while (pos < text.size() && IsBlank(text[pos])) {
                ++pos;
            }
        }
        const qsizetype comma = text.indexOf(u',', pos);
        if (comma < 0) {
            // After a final comma pos equals the text size, so "a," gives one entry, not a second
            // empty one.
            if (pos < text.size()) {
                entries.append(text.mid(pos).toString());
            }
            return entries;
        }
        entries.append(text.mid(pos, comma - pos).toString());
        pos = comma + 1;
    }
}

}  // namespace

QStringList SplitAddressesTrimmed(QStringView text) {
    return Split(text, true);
}

QStringList SplitAddressesKeepBlanks(QStringView text) {
    return Split(text, false);
}

QString JoinAddresses(const QStringList& entries) {
    return entries.join(u',');
}

}  // namespace tessora
