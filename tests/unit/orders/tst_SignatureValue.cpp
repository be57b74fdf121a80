/*
 * Checks the two forms of a stored signature value, pen strokes as Base64 of a JSON array and a
 * photograph as Base64 of a JPEG. Drawn points go from their text form through drawnJson and
 * SignatureConvertBase64 and come back through drawnStrokes. A photograph goes through ScaleImage
 * and ImageConvertBase64 and comes back through decodeBase64ToImage. The tables pair inputs with
 * exact results or with a refusal, and each reader is also given a value of the other form, which
 * it must turn down. The helpers build their images in memory, so the tests need no image files.
 */
#include "orders/SignatureValue.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QTest>

#include <clocale>

using namespace Qt::StringLiterals;

namespace {
// Base64 text is plain ASCII, so the Latin-1 conversion loses nothing. toBase64() adds padding but
// no line breaks.
QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The buffer writes straight into the byte array and must be open for writing before save() is
// called.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A new QImage has undefined pixels until it is filled. The format has no alpha channel, so a JPEG
// drops nothing from it.
QImage filled(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A real JPEG whose frame header claims another size: the reader learns the size from it.
QByteArray jpegClaiming(int width, int height)
{
    QByteArray bytes = encoded(filled(QSize(8, 8), Qt::red), "JPEG");
    // Starts after the two-byte start marker, and the bound keeps the last byte patched below, i +
    // 8, inside the array.
    for (qsizetype i = 2; i + 8 < bytes.size(); ++i) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        // FF C0 opens a baseline frame header and FF C2 a progressive one. The casts matter
        // because a plain char may be signed and would then never equal 0xFF.
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            // Two length bytes and one precision byte follow the marker, then height before width,
            // high byte first. 30000 is 0x7530, so it is written as 0x75 and 0x30.
            bytes[i + 5] = static_cast<char>(height >> 8);
            bytes[i + 6] = static_cast<char>(height & 0xFF);
            bytes[i + 7] = static_cast<char>(width >> 8);
            bytes[i + 8] = static_cast<char>(width & 0xFF);
            return bytes;
        }
    }
    // An empty result means that no frame header was found; the caller has to check for it.
    return QByteArray();
}

// Two strokes: a line of two points and a single point at {40, 20}. Each {0, 0} lifts the pen, and
// the last one opens no further stroke.
const QStringList g_example = {u"{10, 20}"_s, u"{15.5, 22}"_s, u"{0, 0}"_s, u"{40, 20}"_s,
                               u"{0, 0}"_s};
} // namespace

using Strokes = QList<QPolygonF>;

class tst_SignatureValue : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void pointText_data();
    void pointText();
    void pointFromText_data();
    void pointFromText();
    void drawnJson_data();
    void drawnJson();
    void drawnValueByteForByte();
    void drawnStrokes_data();
    void drawnStrokes();
    void drawnValueReadsBack();
    void decodeBase64ToImage_data();
    void decodeBase64ToImage();
    void scaleImage_data();
    void scaleImage();
    void photographedValue();
};

// Both locales are process-wide, so a French row would otherwise affect the rows and tests that
// run after it.
void tst_SignatureValue::cleanup()
{
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
}

void tst_SignatureValue::pointText_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("french");
    const struct
    {
        const char* name;
        QPointF point;
        const char* text;
    } cases[] = {
        {"whole", {10, 20}, "{10, 20}"},
        {"half", {15.5, 22}, "{15.5, 22}"},
        {"shortest form", {0.1, 102.3}, "{0.1, 102.3}"},
        {"negative", {-3.25, 7}, "{-3.25, 7}"},
        {"large", {1e21, 5}, "{1e+21, 5}"},
    };
    // Five cases with two locales give ten rows, and the expected text is the same in both.
    for (const auto& c : cases) {
        for (const bool french : {false, true}) {
            QTest::addRow("%s%s", c.name, french ? " (French locale)" : "")
                << c.point << QString::fromLatin1(c.text) << french;
        }
    }
}

void tst_SignatureValue::pointText()
{
    QFETCH(QPointF, point);
    QFETCH(QString, text);
    QFETCH(bool, french);
    if (french) {
        // A decimal comma must never reach the point texts or the JSON.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // setlocale() returns null and changes nothing where this locale is not installed; the row
        // then still runs with the French QLocale.
        std::setlocale(LC_ALL, "fr_FR.UTF-8");
    }
    QCOMPARE(SignatureValue::pointText(point), text);
    // A text that cannot be read falls back to (-1, -1), which none of the cases uses, so the
    // comparison fails.
    QCOMPARE(SignatureValue::pointFromText(text).value_or(QPointF(-1, -1)), point);
}

// The column "point" tells whether the text parses, "penUp" whether it lifts the pen. {0, 0} does
// both, so the origin cannot be a drawn point, and text that does not parse also counts as pen up.
// The separator is a comma with a blank, which is why {12,3} is refused.
void tst_SignatureValue::pointFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("point");
    QTest::addColumn<bool>("penUp");
    QTest::newRow("point") << u"{12.5, 3}"_s << true << false;
    QTest::newRow("marker") << u"{0, 0}"_s << true << true;
    QTest::newRow("negative zero") << u"{-0, 0}"_s << true << true;
    QTest::newRow("no blank") << u"{12,3}"_s << false << true;
    QTest::newRow("no braces") << u"12, 3"_s << false << true;
    QTest::newRow("words") << u"{a, b}"_s << false << true;
    QTest::newRow("not a number") << u"{nan, 1}"_s << false << true;
    QTest::newRow("infinite") << u"{inf, 1}"_s << false << true;
    QTest::newRow("empty braces") << u"{}"_s << false << true;
    QTest::newRow("empty") << QString() << false << true;
}

void tst_SignatureValue::pointFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, point);
    QFETCH(bool, penUp);
    QCOMPARE(SignatureValue::pointFromText(text).has_value(), point);
    QCOMPARE(SignatureValue::isPenUp(text), penUp);
}

void tst_SignatureValue::drawnJson_data()
{
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QByteArray>("json");
    // The blanks are part of the format: one after each colon and each comma inside an object,
    // none after the comma between objects. The compact output of QJsonDocument has no such blanks
    // and would not match.
    QTest::newRow("two strokes")
        << g_example
        << QByteArray(
               R"([{"isStart": true, "x": 10, "y": 20},{"isStart": false, "x": 15.5, "y": 22},)"
               R"({"isStart": true, "x": 40, "y": 20}])");
    QTest::newRow("empty") << QStringList() << QByteArray("[]");
    QTest::newRow("markers only") << QStringList{u"{0, 0}"_s, u"{0, 0}"_s} << QByteArray("[]");
    // The second marker adds nothing: {3, 4} starts one new stroke and {5, 6} continues it.
    QTest::newRow("two markers break once")
        << QStringList{u"{1, 2}"_s, u"{0, 0}"_s, u"{0, 0}"_s, u"{3, 4}"_s, u"{5, 6}"_s}
        << QByteArray(R"([{"isStart": true, "x": 1, "y": 2},{"isStart": true, "x": 3, "y": 4},)"
                      R"({"isStart": false, "x": 5, "y": 6}])");
    // The first point is a start with or without a marker ahead of it.
    QTest::newRow("marker first")
        << QStringList{u"{0, 0}"_s, u"{7, 8}"_s, u"{9, 8}"_s}
        << QByteArray(R"([{"isStart": true, "x": 7, "y": 8},{"isStart": false, "x": 9, "y": 8}])");
    QTest::newRow("fractions") << QStringList{u"{0.5, 102.25}"_s}
                               << QByteArray(R"([{"isStart": true, "x": 0.5, "y": 102.25}])");
}

void tst_SignatureValue::drawnJson()
{
    QFETCH(QStringList, points);
    QFETCH(QByteArray, json);
    QCOMPARE(SignatureValue::drawnJson(points), json);
}

void tst_SignatureValue::drawnValueByteForByte()
{
    // The value as the server stores it for the two strokes, and for a list of markers only.
    QCOMPARE(SignatureValue::SignatureConvertBase64(g_example),
             u"W3siaXNTdGFydCI6IHRydWUsICJ4IjogMTAsICJ5IjogMjB9LHsiaXNTdGFydCI6IGZhbHNlLCAieCI6IDE1"
             "LjUsICJ5IjogMjJ9LHsiaXNTdGFydCI6IHRydWUsICJ4IjogNDAsICJ5IjogMjB9XQ=="_s);
    // Markers alone and an empty list give the same non-empty value. Its reader takes an empty
    // array as a signature without strokes but refuses an empty string.
    QCOMPARE(SignatureValue::SignatureConvertBase64({u"{0, 0}"_s}), u"W10="_s);
    QCOMPARE(SignatureValue::SignatureConvertBase64({}), u"W10="_s);
}

// When "readable" is false the whole value is refused and no strokes come back. An empty list with
// "readable" true is a valid value that draws nothing.
void tst_SignatureValue::drawnStrokes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<Strokes>("strokes");
    const auto json = [](const char* text) { return base64(QByteArray(text)); };
    QTest::newRow("two strokes")
        << json(R"([{"isStart": true, "x": 10, "y": 20},{"isStart": false, "x": 15.5, "y": 22},)"
                R"({"isStart": true, "x": 40, "y": 20}])")
        << true << Strokes{QPolygonF{{10, 20}, {15.5, 22}}, QPolygonF{{40, 20}}};
    QTest::newRow("empty array") << json("[]") << true << Strokes();
    // {1, 1} comes before any start and is dropped, so the only stroke begins at {2, 3}.
    QTest::newRow("before the first start")
        << json(R"([{"isStart": false, "x": 1, "y": 1},{"isStart": true, "x": 2, "y": 3},)"
                R"({"isStart": false, "x": 4, "y": 5}])")
        << true << Strokes{QPolygonF{{2, 3}, {4, 5}}};
    // The number 1, the text "1" and 2.7 start a stroke; the text "true" and a missing isStart do
    // not. The five points therefore form three strokes: 1, then 2 and 3, then 4 and 5.
    QTest::newRow("start by its text form")
        << json(R"([{"isStart": 1, "x": 1, "y": 1},{"isStart": "1", "x": 2, "y": 2},)"
                R"({"isStart": "true", "x": 3, "y": 3},{"isStart": 2.7, "x": 4, "y": 4},)"
                R"({"x": 5, "y": 5}])")
        << true << Strokes{QPolygonF{{1, 1}}, QPolygonF{{2, 2}, {3, 3}}, QPolygonF{{4, 4}, {5, 5}}};
    // A coordinate given as text is read up to the first character that is not part of a number,
    // so "7abc" gives 7.
    QTest::newRow("coordinates as text") << json(R"([{"isStart": true, "x": "12.5", "y": "7abc"}])")
                                         << true << Strokes{QPolygonF{{12.5, 7}}};
    // An element that lacks a coordinate is skipped without ending the stroke, so {1, 1} and {2,
    // 2} stay joined.
    QTest::newRow("element without x or y")
        << json(R"([{"isStart": true, "x": 1, "y": 1},{"isStart": false, "y": 9},)"
                R"({"isStart": false, "x": 9},{"isStart": false, "x": 2, "y": 2}])")
        << true << Strokes{QPolygonF{{1, 1}, {2, 2}}};
    // These elements are dropped one by one and the rest is still read. 1e300 fits a double and is
    // dropped as a coordinate, whereas 1e999 in a later row fits none and makes the whole text
    // unreadable.
    QTest::newRow("null and unbounded coordinates")
        << json(R"([{"isStart": true, "x": null, "y": 1},{"isStart": true, "x": 1e300, "y": 1},)"
                R"({"isStart": true, "x": [1], "y": 1},{"isStart": true, "x": 3, "y": 3}])")
        << true << Strokes{QPolygonF{{3, 3}}};
    QTest::newRow("line breaks in the Base64")
        << json(R"([{"isStart": true, "x": 10, "y": 20}])").insert(8, u"\r\n"_s) << true
        << Strokes{QPolygonF{{10, 20}}};
    QTest::newRow("empty value") << QString() << false << Strokes();
    QTest::newRow("not Base64") << u"!!!!"_s << false << Strokes();
    QTest::newRow("not JSON") << json("isStart") << false << Strokes();
    QTest::newRow("overflowing number")
        << json(R"([{"isStart": true, "x": 1e999, "y": 1}])") << false << Strokes();
    QTest::newRow("object") << json(R"({"isStart": true, "x": 1, "y": 1})") << false << Strokes();
    QTest::newRow("array of numbers") << json("[1, 2]") << false << Strokes();
    // An element of the wrong kind refuses the whole value, although a valid point stands before
    // it; a missing coordinate costs only its own element.
    QTest::newRow("one element not an object")
        << json(R"([{"isStart": true, "x": 1, "y": 1}, 5])") << false << Strokes();
    QTest::newRow("not UTF-8") << base64(QByteArray("[\"\xff\xfe\"]")) << false << Strokes();
    // Four more characters, one Base64 group, take the value past the limit.
    QTest::newRow("too long") << QString(SignatureValue::maximumStoredLength + 4, u'W') << false
                              << Strokes();
    QTest::newRow("photograph") << base64(encoded(filled(QSize(4, 4), Qt::blue), "JPEG")) << false
                                << Strokes();
}

void tst_SignatureValue::drawnStrokes()
{
    QFETCH(QString, value);
    QFETCH(bool, readable);
    QFETCH(Strokes, strokes);
    const std::optional<Strokes> read = SignatureValue::drawnStrokes(value);
    QCOMPARE(read.has_value(), readable);
    // The strokes are compared only for a readable value, because an empty optional must not be
    // dereferenced.
    if (read)
        QCOMPARE(*read, strokes);
}

void tst_SignatureValue::drawnValueReadsBack()
{
    // These fractions are exact in binary, so they must come back unchanged. The marker splits off
    // the last point as a stroke of its own.
    const QStringList points = {
        SignatureValue::pointText({101.25, 33.5}), SignatureValue::pointText({104, 36.125}),
        SignatureValue::penUpMarker, SignatureValue::pointText({0.5, 0.75})};
    const std::optional<Strokes> read =
        SignatureValue::drawnStrokes(SignatureValue::SignatureConvertBase64(points));
    QVERIFY(read);
    QCOMPARE(*read, (Strokes{QPolygonF{{101.25, 33.5}, {104, 36.125}}, QPolygonF{{0.5, 0.75}}}));
}

// A default QSize is invalid and stands for a value that must give a null image.
void tst_SignatureValue::decodeBase64ToImage_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QSize>("size");
    QTest::newRow("JPEG") << base64(encoded(filled(QSize(20, 10), Qt::red), "JPEG"))
                          << QSize(20, 10);
    QTest::newRow("PNG") << base64(encoded(filled(QSize(7, 9), Qt::green), "PNG")) << QSize(7, 9);
    // The line break and the star are outside the Base64 alphabet and must be skipped, not end the
    // decoding.
    QTest::newRow("JPEG with foreign characters")
        << base64(encoded(filled(QSize(5, 5), Qt::red), "JPEG")).insert(10, u"\n*"_s)
        << QSize(5, 5);
    // Given as hex because encoded() could not produce it: Qt reads GIF but does not write it.
    QTest::newRow("GIF") << base64(QByteArray::fromHex(
                                "47494638396101000100800000000000ffffff21f90401000000002c0000000"
                                "0010001000002024401003b"))
                         << QSize();
    // Qt can read a BMP, so the null result shows that the accepted formats are narrower than
    // those Qt supports.
    QTest::newRow("BMP") << base64(encoded(filled(QSize(3, 3), Qt::red), "BMP")) << QSize();
    QTest::newRow("drawn signature")
        << SignatureValue::SignatureConvertBase64(g_example) << QSize();
    // Decoded at four bytes a pixel, the claimed size would take 3.6 billion bytes, although the
    // file itself holds an 8 by 8 image.
    const QByteArray huge = jpegClaiming(30000, 30000);
    // Without this check a failed patch would go unnoticed, since an empty value gives a null
    // image too and the row would pass.
    QVERIFY(!huge.isEmpty());
    QTest::newRow("30000 x 30000 JPEG") << base64(huge) << QSize();
    QTest::newRow("10 MB") << QString(10 * 1024 * 1024, u'A') << QSize();
    // Only the opening bytes are there, with no header or pixels behind them. The explicit length
    // sets the size of the array.
    QTest::newRow("JPEG start only") << base64(QByteArray("\xff\xd8\xff\xe0", 4)) << QSize();
    QTest::newRow("empty") << QString() << QSize();
}

void tst_SignatureValue::decodeBase64ToImage()
{
    QFETCH(QString, value);
    QFETCH(QSize, size);
    const QImage image = SignatureValue::decodeBase64ToImage(value);
    QCOMPARE(image.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(image.size(), size);
}

// The longer side becomes 160 and the other follows in proportion, for small images too: 100 x 50
// grows by 1.6 to 160 x 80. For 1000 x 3 the short side comes to 0.48 and is held at 1, as an
// image with a zero side would be null.
void tst_SignatureValue::scaleImage_data()
{
    QTest::addColumn<QSize>("in");
    QTest::addColumn<QSize>("out");
    QTest::newRow("landscape photo") << QSize(640, 480) << QSize(160, 120);
    QTest::newRow("portrait photo") << QSize(480, 640) << QSize(120, 160);
    QTest::newRow("small photo grows") << QSize(100, 50) << QSize(160, 80);
    QTest::newRow("square") << QSize(160, 160) << QSize(160, 160);
    QTest::newRow("thin strip keeps a pixel") << QSize(1000, 3) << QSize(160, 1);
}

void tst_SignatureValue::scaleImage()
{
    QFETCH(QSize, in);
    QFETCH(QSize, out);
    const QImage scaled = SignatureValue::ScaleImage(filled(in, Qt::darkCyan));
    QCOMPARE(scaled.size(), out);
    QCOMPARE(scaled.devicePixelRatio(), 1.0);
    // A null image passes through as null, without an attempt to scale it.
    QVERIFY(SignatureValue::ScaleImage(QImage()).isNull());
}

void tst_SignatureValue::photographedValue()
{
    QImage photo = filled(QSize(640, 480), Qt::white);
    // Scaling to a quarter moves this dark pixel to about (80, 60), far from the pixel at (10, 10)
    // whose brightness is checked below.
    photo.setPixelColor(320, 240, Qt::black);
    // The order matters: encoding takes the reduced image, so the stored value holds 160 x 120
    // pixels, not 640 x 480.
    const QString value = SignatureValue::ImageConvertBase64(SignatureValue::ScaleImage(photo));
    QVERIFY(value.startsWith(u"/9j/"_s)); // a JPEG's first bytes
    QVERIFY(!value.contains(u'\n'));
    const QImage read = SignatureValue::decodeBase64ToImage(value);
    QCOMPARE(read.size(), QSize(160, 120));
    // Full quality: a white photo stays white after the round trip.
    QVERIFY(qGray(read.pixel(10, 10)) > 250);
    // A value the reader does not take for an image is not drawn as strokes either.
    QVERIFY(!SignatureValue::drawnStrokes(value));
}

QTEST_MAIN(tst_SignatureValue)
#include "tst_SignatureValue.moc"
