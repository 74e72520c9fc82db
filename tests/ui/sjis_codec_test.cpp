// The CP932 <-> QString boundary: decoding, the raw-byte round trip and the naming of
// characters Shift_JIS cannot hold. Expected code points are those of Microsoft's CP932 table
// (the same the C library's CP932 converter uses).
#include <QTest>
#include <QTextDocument>

#include <initializer_list>
#include <string>

#include "ui/text/sjis_codec.h"

using namespace tessora;

namespace {
QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
QString U(std::initializer_list<QChar> l) {
    return QString(l.begin(), static_cast<qsizetype>(l.size()));
}
std::string Std(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}
}  // namespace

class SjisCodecTest : public QObject {
    Q_OBJECT
  private slots:
    void decodes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii, backslash and tilde stay ASCII")
            << QByteArray("a\\~\r\n") << QStringLiteral(u"a\\~\r\n");
        QTest::newRow("kanji and hiragana")
            << QByteArray("\x8a\xbf\x8e\x9a\x82\xa0") << QStringLiteral(u"漢字あ");
        QTest::newRow("half-width katakana") << QByteArray("\xb6\xc5") << QStringLiteral(u"ｶﾅ");
        QTest::newRow("NEC row 13 and IBM extension")
            << QByteArray("\x87\x40\xfa\x40") << QStringLiteral(u"①ⅰ");
        QTest::newRow("second byte equal to backslash")
            << QByteArray("\x95\x5c") << QStringLiteral(u"表");
        QTest::newRow("user-defined area") << QByteArray("\xf0\x40") << QString(QChar(0xE000));
        QTest::newRow("stray single bytes become raw code points")
            << QByteArray("\x80\xa0\xfd\xfe\xff")
            << U({QChar(0xF780), QChar(0xF7A0), QChar(0xF7FD), QChar(0xF7FE), QChar(0xF7FF)});
        QTest::newRow("lead byte with a bad trail keeps the trail as its own character")
            << QByteArray("\x82\x20x") << U({QChar(0xF782), QChar(u' '), QChar(u'x')});
        QTest::newRow("lead byte at the end")
            << QByteArray("a\x88") << U({QChar(u'a'), QChar(0xF788)});
        QTest::newRow("unassigned double-byte code")
            << QByteArray("\x85\x40") << U({QChar(0xF785), QChar(u'@')});
        QTest::newRow("zero byte kept")
            << QByteArray("a\0b", 3) << U({QChar(u'a'), QChar(0), QChar(u'b')});
    }
    void decodes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(SjisToQString(Std(bytes)), text);
    }

    // Every byte string, valid or not, comes back unchanged: all single bytes, all lead/trail
    // pairs except the duplicate codes, and mixtures of broken and whole characters.
    void roundTripIsLossless() {
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            QCOMPARE(Bytes(QStringToSjis(SjisToQString(one))), Bytes(one));
        }
        int changed = 0;
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            for (int trail = 0x00; trail <= 0xFF; ++trail) {
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
                const std::string back = QStringToSjis(SjisToQString(pair));
                if (back == pair)
                    continue;
                // Only a duplicate may change, and only into another code of the same character.
                QCOMPARE(back.size(), std::size_t{2});
                QCOMPARE(SjisToQString(back), SjisToQString(pair));
                ++changed;
            }
        }
        QVERIFY(changed > 0);  // the NEC-selected IBM extensions (0xED40...) are duplicates
        QVERIFY(changed < 500);
        const std::string mixed("\x81\x81\xff\x82\xa0\x82\n\x95\x5c\x80", 10);
        QCOMPARE(Bytes(QStringToSjis(SjisToQString(mixed))), Bytes(mixed));
    }

    void duplicatesTakeTheCanonicalCode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Windows writes the NEC row 13 code for ∵ and ≒, the JIS code for ¬, and the IBM
        // extension code for the characters of the NEC-selected IBM rows.
        QTest::newRow("because") << QStringLiteral(u"∵") << QByteArray("\x81\xe6");
        QTest::newRow("not sign") << QStringLiteral(u"￢") << QByteArray("\x81\xca");
        QTest::newRow("small roman one") << QStringLiteral(u"ⅰ") << QByteArray("\xfa\x40");
    }
    void duplicatesTakeTheCanonicalCode() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Bytes(QStringToSjis(text)), bytes);
    }

    void namesWhatCannotBeEncoded_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unencodable");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all encodable")
            << QStringLiteral(u"件名 Re:") << QString() << QByteArray("\x8c\x8f\x96\xbc Re:");
        QTest::newRow("each once, in order")
            << QStringLiteral(u"a€b한€") << QStringLiteral(u"€한") << QByteArray("a?b??");
        QTest::newRow("a pair of surrogates is one character")
            << QStringLiteral(u"x😀y") << QStringLiteral(u"😀") << QByteArray("x?y");
        QTest::newRow("lone surrogate")
            << U({QChar(u'a'), QChar(0xD800)}) << QString(QChar(0xD800)) << QByteArray("a?");
        QTest::newRow("raw byte code points are encodable")
            << QString(QChar(0xF7FF)) << QString() << QByteArray("\xff");
    }
    void namesWhatCannotBeEncoded() {
        QFETCH(QString, text);
        QFETCH(QString, unencodable);
        QFETCH(QByteArray, bytes);
        QCOMPARE(SjisUnencodable(text), unencodable);
        QCOMPARE(SjisCanEncode(text), unencodable.isEmpty());
        QCOMPARE(Bytes(QStringToSjis(text)), bytes);
        // The one-pass forms give the same bytes and name the same characters.
        QString found = QStringLiteral(u"stale");
        QCOMPARE(Bytes(QStringToSjis(text, &found)), bytes);
        QCOMPARE(found, unencodable);
        found = QStringLiteral(u"stale");
        QCOMPARE(Bytes(DocumentTextToSjis(text, &found)), bytes);
        QCOMPARE(found, unencodable);
    }

    // A document's raw text becomes message bytes: each kind of line end gives one CR LF, a
    // no-break space a blank (as the plain text has it); nothing else changes.
    void documentTextLineEnds_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("paragraph separators between blocks")
            << U({QChar(u'a'), QChar(0x2029), QChar(u'b'), QChar(0x2029)})
            << QByteArray("a\r\nb\r\n");
        QTest::newRow("line separator") << U({QChar(u'a'), QChar(0x2028), QChar(u'b')})
                                        << QByteArray("a\r\nb");
        QTest::newRow("LF, CR LF and a lone CR")
            << QStringLiteral(u"a\nb\r\nc\rd") << QByteArray("a\r\nb\r\nc\r\nd");
        QTest::newRow("CR CR LF is two line ends")
            << QStringLiteral(u"a\r\r\nb") << QByteArray("a\r\n\r\nb");
        QTest::newRow("CR at the end") << QStringLiteral(u"a\r") << QByteArray("a\r\n");
        QTest::newRow("no-break space") << U({QChar(u'a'), QChar(0x00A0), QChar(u'b')})
                                        << QByteArray("a b");
        QTest::newRow("kanji around a separator")
            << U({QChar(0x4EF6), QChar(0x2029), QChar(0x540D)})
            << QByteArray("\x8c\x8f\r\n\x96\xbc");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void documentTextLineEnds() {
        QFETCH(QString, raw);
        QFETCH(QByteArray, bytes);
        QString found;
        QCOMPARE(Bytes(DocumentTextToSjis(raw, &found)), bytes);
        QVERIFY(found.isEmpty());
    }

    // Undeclared text (a mailto: link's values): valid UTF-8 beyond ASCII is UTF-8, anything
    // else Shift_JIS.
    void utf8OrSjis_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("Re: a+b") << QStringLiteral(u"Re: a+b");
        QTest::newRow("UTF-8 kanji") << QByteArray("\xe4\xbc\x9a\xe8\xad\xb0")
                                     << QStringLiteral(u"会議");
        QTest::newRow("UTF-8 beyond Shift_JIS") << QByteArray("\xe2\x82\xac\xf0\x9f\x98\x80")
                                                << QStringLiteral(u"€😀");
        QTest::newRow("Shift_JIS kanji") << QByteArray("\x8c\x8f\x96\xbc")
                                         << QStringLiteral(u"件名");
        QTest::newRow("UTF-8 cut short is Shift_JIS")
            << QByteArray("a\xe4\xbc") << SjisToQString(std::string("a\xe4\xbc"));
        QTest::newRow("half-width kana") << QByteArray("\xb6\xc5") << QStringLiteral(u"ｶﾅ");
    }
    void utf8OrSjis() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Utf8OrSjisToQString(std::string_view(bytes.constData(),
                                                      static_cast<std::size_t>(bytes.size()))),
                 text);
    }

    // Long texts are converted in pieces: a CR LF, a pair of surrogates or a kanji that lies
    // across the end of a piece converts as anywhere else.
    void piecesJoinWithoutSeams() {
        for (int lead = 8180; lead < 8200; ++lead) {
            const QString a(lead, u'a');
            const std::string bytesA(static_cast<std::size_t>(lead), 'a');
            QString found;
            QCOMPARE(DocumentTextToSjis(a + QStringLiteral(u"\r\nb"), &found), bytesA + "\r\nb");
            QCOMPARE(QStringToSjis(a + QStringLiteral(u"x😀y件"), &found),
                     bytesA + "x?y\x8c\x8f");
            QCOMPARE(found, QStringLiteral(u"😀"));
            QCOMPARE(QStringToSjis(a + QStringLiteral(u"件名")), bytesA + "\x8c\x8f\x96\xbc");
        }
    }

    // The document's raw text through DocumentTextToSjis gives what its plain text gives
    // through QStringToSjis with CR LF line ends.
    void documentTextMatchesPlainText() {
        QTextDocument doc;
        doc.setPlainText(U({QChar(u'x'), QChar(0x00A0), QChar(u'\n'), QChar(0x4EF6),
                            QChar(u'\n'), QChar(u'\n'), QChar(u'y')}));
        std::string expected;
        for (const char c : QStringToSjis(doc.toPlainText())) {
            if (c == '\n')
                expected += '\r';
            expected += c;
        }
        QCOMPARE(DocumentTextToSjis(doc.toRawText(), nullptr), expected);
    }
};

QTEST_GUILESS_MAIN(SjisCodecTest)
#include "sjis_codec_test.moc"
