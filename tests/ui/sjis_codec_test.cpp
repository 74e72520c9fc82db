// The CP932 <-> QString boundary: decoding, the raw-byte round trip and the naming of
// characters Shift_JIS cannot hold. Expected code points are those of Microsoft's CP932 table
// (the same the C library's CP932 converter uses).
#include <QTest>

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
    }
};

QTEST_GUILESS_MAIN(SjisCodecTest)
#include "sjis_codec_test.moc"
