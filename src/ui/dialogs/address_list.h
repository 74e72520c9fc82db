#pragma once
/// How an address field's text turns into list entries and back. A field holds several
/// addresses joined with "," and no blank.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tessora {

/// The address selection dialog's reading of a field: before every entry, leading blanks
/// (spaces and tabs) are dropped; each comma ends an entry, also an empty one; the text after
/// the last comma is an entry only when it is not empty. Blanks after an address stay.
/// "a, b,c" gives a, b, c; "  " and "" give no entry; "a,,b" gives a, "", b; "a," gives a.
QStringList SplitAddressesTrimmed(QStringView text);

/// The detail sheet's reading of a field: like SplitAddressesTrimmed but every blank is kept,
/// so "a, b" gives a and " b".
QStringList SplitAddressesKeepBlanks(QStringView text);

/// The entries joined with "," in order; no entry gives an empty text.
QString JoinAddresses(const QStringList& entries);

}  // namespace tessora
