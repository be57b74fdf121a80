/*
 * Checks the text rules that searching and sorting depend on: matching with case and accents
 * folded as asked, and an order that reads runs of digits as numbers. Tables of rows feed
 * matching() and standardOrder(), which call TextFolding directly and need no store. A separate
 * loop compares the fast path for Latin letters with the general one, since the two have to give
 * the same answer for the same text.
 */
#include "platform/foundation/TextFolding.h"

#include <QTest>

// Folded text matching and the numeric-aware order, outside SQL.
class TestTextFolding : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void latinLettersFoldAsTheGeneralWay();
    void standardOrder_data();
    void standardOrder();
};

void TestTextFolding::matching_data()
{
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<bool>("beginsWith");

    // Kept as plain integers because the column is an int; matching() turns them back into flags.
    // 0 means an exact comparison.
    const int c = TextFolding::CaseInsensitive;
    const int d = TextFolding::DiacriticInsensitive;
    QTest::newRow("plain") << "Bélanger"
                           << "lang" << 0 << true << false;
    QTest::newRow("plain is case-sensitive") << "Bélanger"
                                             << "bé" << 0 << false << false;
    QTest::newRow("[c] ASCII") << "MacDonald"
                               << "macd" << c << true << true;
    QTest::newRow("[c] accented capital") << "ÉMOND"
                                          << "émond" << c << true << true;
    // Ignoring case alone keeps É apart from e; the [d] row shows the reverse, with the accent
    // ignored and the case kept.
    QTest::newRow("[c] keeps accents") << "Émond"
                                       << "emond" << c << false << false;
    QTest::newRow("[d] keeps case") << "Émond"
                                    << "emond" << d << false << false;
    QTest::newRow("[cd]") << "Émond"
                          << "emond" << (c | d) << true << true;
    QTest::newRow("[cd] accented needle") << "Lebel"
                                          << "lébel" << (c | d) << true << true;
    // The haystack writes é as e plus a combining mark and the needle as one character. With
    // accents ignored both come down to "cote".
    QTest::newRow("[cd] decomposed haystack") << "Cote\u0301"
                                              << "côté" << (c | d) << true << true;
    // The last letters agree, but the needle has Ô where the haystack has a plain o, and accents
    // count here.
    QTest::newRow("[c] other accent, other letter") << "Cote\u0301"
                                                    << "CÔTÉ" << c << false << false;
    // Both spellings of é must be equal even when accents count.
    QTest::newRow("[c] precomposed against decomposed") << "COTÉ"
                                                        << "cote\u0301" << c << true << true;
    QTest::newRow("[cd] beyond Latin") << "Ἀθῆναι"
                                       << "αθηναι" << (c | d) << true << true;
    // Unicode gives Ø no decomposition into O and a mark, so ignoring diacritics does not turn it
    // into o.
    QTest::newRow("[cd] letter without decomposition") << "Østergaard"
                                                       << "oster" << (c | d) << false << false;
    QTest::newRow("[c] ø") << "Østergaard"
                           << "østER" << c << true << true;
    QTest::newRow("[cd] ASCII haystack, non-ASCII needle") << "Muller"
                                                           << "Mü" << c << false << false;
    // An empty needle matches nothing, unlike QString::contains(), which finds it in any text.
    QTest::newRow("empty needle") << "anything"
                                  << "" << (c | d) << false << false;
    QTest::newRow("needle longer than haystack") << "ab"
                                                 << "abc" << c << false << false;
    // Both characters are wildcards in SQL LIKE and must be taken literally here.
    QTest::newRow("pattern characters are plain") << "50%_off"
                                                  << "%_" << (c | d) << true << false;
}

void TestTextFolding::matching()
{
    QFETCH(QString, haystack);
    QFETCH(QString, needle);
    QFETCH(int, options);
    QFETCH(bool, contains);
    QFETCH(bool, beginsWith);

    const auto flags = TextFolding::Options::fromInt(options);
    QCOMPARE(TextFolding::contains(haystack, needle, flags), contains);
    QCOMPARE(TextFolding::beginsWith(haystack, needle, flags), beginsWith);
}

void TestTextFolding::latinLettersFoldAsTheGeneralWay()
{
    // Latin letters take a table; a text with a combining mark takes the general way. Both must
    // agree for every letter and option set.
    for (int options = 1; options < 4; ++options) {
        const auto flags = TextFolding::Options::fromInt(options);
        // Covers U+0080 to U+024F, the end being exclusive: the Latin-1 supplement and Latin
        // Extended-A and B.
        for (char32_t c = 0x80; c < 0x250; ++c) {
            const QString letter = QStringView(QChar::fromUcs4(c)).toString();
            // The letter stands between ASCII characters, and the capital Y makes case folding
            // matter in each text.
            const QString text = QStringLiteral("x") + letter + QStringLiteral("Y");
            // The combining mark at the end sends the whole text down the general way.
            const QString marked = text + QStringLiteral("\u0301");
            const QString folded = TextFolding::fold(text, flags);
            const TextFolding::Needle needle = TextFolding::prepareNeedle(folded, flags);
            const QByteArray utf8 = text.toUtf8();
            const QByteArray withMark = marked.toUtf8();
            QVERIFY2(
                TextFolding::matches(std::string_view(utf8.constData(), size_t(utf8.size())),
                                     needle, true),
                qPrintable(QStringLiteral("U+%1 options %2").arg(uint(c), 4, 16).arg(options)));
            // The expected value is computed and not fixed at true, because the mark joins the Y
            // and can change whether the folded text still begins with the needle.
            QVERIFY2(
                TextFolding::matches(
                    std::string_view(withMark.constData(), size_t(withMark.size())), needle,
                    true) == TextFolding::fold(marked, flags).startsWith(folded),
                qPrintable(
                    QStringLiteral("U+%1 options %2 with mark").arg(uint(c), 4, 16).arg(options)));
        }
    }
}

void TestTextFolding::standardOrder_data()
{
    // "expected" is the sign seen from a: -1 when a sorts first.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("9 < 10") << "9"
                            << "10" << -1;
    QTest::newRow("10 < 100") << "10"
                              << "100" << -1;
    // 9 against 10 decides before b and a are reached; character by character, "1" would come
    // before "9".
    QTest::newRow("numbers inside text") << "SR-9-b"
                                         << "SR-10-a" << -1;
    // Both have the value 7, so the plain comparison breaks the tie, and "0" precedes "7".
    QTest::newRow("leading zeros: numeric value, then plain") << "007"
                                                              << "7" << -1;
    // Without case, c comes before d. A plain comparison would put the capital A first and reverse
    // the result.
    QTest::newRow("case ignored, then plain") << "abc"
                                              << "ABD" << -1;
    QTest::newRow("case only: plain order decides") << "A"
                                                    << "a" << -1;
    QTest::newRow("equal") << "REF100"
                           << "REF100" << 0;
    QTest::newRow("prefix first") << "REF"
                                  << "REF1" << -1;
    // By code point é would come after f.
    QTest::newRow("accent sorts with its letter") << "é"
                                                  << "f" << -1;
    QTest::newRow("digits before letters") << "1"
                                           << "a" << -1;
    // Thirty digits exceed a 64-bit integer, so digit runs must be compared without overflowing.
    QTest::newRow("long numbers") << "123456789012345678901234567890"
                                  << "99" << 1;
}

void TestTextFolding::standardOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);

    // Reduces the result to -1, 0 or 1, as just its sign matters.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    QCOMPARE(sign(TextFolding::standardCompare(a, b)), expected);
    // Swapping the arguments must flip the sign, which a sort needs for a consistent order.
    QCOMPARE(sign(TextFolding::standardCompare(b, a)), -expected);
}

QTEST_GUILESS_MAIN(TestTextFolding)
#include "tst_TextFolding.moc"
