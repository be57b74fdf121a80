/*
 * Turns recorded signature points, or a photographed signature, into one Base64 text and back
 * again. On the way out, point texts are parsed and written as JSON, or a picture is flattened
 * onto white and saved as JPEG, and the bytes are then encoded. On the way back, drawnStrokes and
 * decodeBase64ToImage each check the length, decode leniently and then test the content, so a
 * value of the other form gives nothing instead of a wrong drawing. No state is kept between
 * calls.
 */
#include "orders/SignatureValue.h"

#include "platform/foundation/ValueText.h"
#include "platform/security/Base64.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPainter>
#include <QStringDecoder>

#include <cmath>

namespace {
// Larger coordinates come only from damaged values; they would make the stroker's work
// unbounded.
constexpr double maximumCoordinate = 1.0e6;

// Point texts and JSON both get their digits here, which is why the two agree: 3.0 gives "3" and
// 12.5 gives "12.5".
QString numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The bound is inclusive and applies to the magnitude: -1000000 passes, 1000001 does not. NaN and
// the infinities fail too.
bool usable(double value)
{
    return std::isfinite(value) && std::fabs(value) <= maximumCoordinate;
}

// A coordinate of a stored element: a number, or a text read for its leading number.
std::optional<double> coordinate(const QJsonValue& value)
{
    double number = 0;
    if (value.isDouble())
        number = value.toDouble();
    else if (value.isString())
        number = ValueText::doubleValue(value.toString());
    else if (value.isBool())
        number = value.toBool() ? 1.0 : 0.0;
    else
        return std::nullopt;
    // The range test follows the conversion, so it covers numbers and texts alike.
    if (!usable(number))
        return std::nullopt;
    return number;
}

// Compares the three bytes with which a JPEG begins; the size test keeps the indexing in bounds.
// The casts matter because char may be signed, and 0xFF would then compare as -1.
bool looksLikeJpeg(const QByteArray& bytes)
{
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}

bool looksLikePng(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}
} // namespace

QString SignatureValue::pointText(const QPointF& point)
{
    return QLatin1Char('{') + numberText(point.x()) + QStringLiteral(", ") + numberText(point.y()) +
           QLatin1Char('}');
}

std::optional<QPointF> SignatureValue::pointFromText(const QString& text)
{
    // The shortest possible form, "{0, 0}", has six characters, so anything shorter is refused
    // before it is taken apart.
    if (text.size() < 6 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return std::nullopt;
    const QStringView inner = QStringView(text).mid(1, text.size() - 2);
    const qsizetype comma = inner.indexOf(QStringLiteral(", "));
    // A separator at index 0 would leave no x to read.
    if (comma <= 0)
        return std::nullopt;
    bool okX = false;
    bool okY = false;
    // QStringView::toDouble reads the C locale's form whatever the user's locale is.
    const double x = inner.left(comma).toDouble(&okX);
    const double y = inner.mid(comma + 2).toDouble(&okY);
    // The text of an infinity or a NaN can convert successfully, so finiteness is tested as well.
    // The coordinate limit for stored values is not applied here.
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return QPointF(x, y);
}

bool SignatureValue::isPenUp(const QString& entry)
{
    const std::optional<QPointF> point = pointFromText(entry);
    // The numbers are compared, not the text, so "{0.0, 0}" lifts the pen just as the marker does.
    return !point || (point->x() == 0.0 && point->y() == 0.0);
}

QByteArray SignatureValue::drawnJson(const QStringList& points)
{
    QByteArray elements;
    bool start = false;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const std::optional<QPointF> point = pointFromText(points.at(i));
        if (!point || (point->x() == 0.0 && point->y() == 0.0)) {
            // A pen-up is not written out; it only makes the next real point a start. The points
            // {5, 5}, {6, 6}, {0, 0}, {9, 9} give isStart true, false, true, and several markers
            // in a row act as one.
            start = true;
            continue;
        }
        // The pad writes the canonical form, so this repeats its texts character for
        // character; an entry edited by hand still gives JSON numbers.
        elements += "{\"isStart\": ";
        // The first entry starts a stroke without needing a marker before it. If the list opens
        // with a marker, the flag does the same for the first real point.
        elements += (i == 0 || start) ? "true" : "false";
        elements += ", \"x\": ";
        elements += numberText(point->x()).toLatin1();
        elements += ", \"y\": ";
        elements += numberText(point->y()).toLatin1();
        elements += "},";
        start = false;
    }
    // Each element was written with a comma after it, which JSON does not allow before the closing
    // bracket. An empty list gives "[]".
    if (elements.endsWith(','))
        elements.chop(1);
    return '[' + elements + ']';
}

QString SignatureValue::SignatureConvertBase64(const QStringList& points)
{
    return QString::fromLatin1(Base64::encode(drawnJson(points)));
}

std::optional<QList<QPolygonF>> SignatureValue::drawnStrokes(const QString& value)
{
    if (value.isEmpty() || value.size() > maximumStoredLength)
        return std::nullopt;
    const std::optional<QByteArray> bytes = Base64::decodeLenient(value.toLatin1());
    if (!bytes)
        return std::nullopt;
    // The parser gets the raw bytes; this decoding only proves that they are UTF-8. It also turns
    // away a JPEG, since the byte 0xFF never occurs in UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(*bytes);
    if (utf8.hasError() || text.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray elements = document.array();
    // Checked for the whole array before a stroke is built: one element that is not an object
    // rejects the value, while one with a bad coordinate is merely skipped below.
    for (const QJsonValue& element : elements) {
        if (!element.isObject())
            return std::nullopt;
    }
    QList<QPolygonF> strokes;
    for (const QJsonValue& element : elements) {
        const QJsonObject object = element.toObject();
        const std::optional<double> x = coordinate(object.value(QLatin1String("x")));
        const std::optional<double> y = coordinate(object.value(QLatin1String("y")));
        // A skipped element takes its isStart with it, so the points after it continue whichever
        // stroke is open.
        if (!x || !y)
            continue;
        const QString startText =
            ValueText::jsonText(object.value(QLatin1String("isStart"))).value_or(QString());
        if (ValueText::integerValue(startText) != 0)
            strokes.append(QPolygonF{QPointF(*x, *y)});
        else if (!strokes.isEmpty())
            strokes.last().append(QPointF(*x, *y));
        // A segment needs a starting point: elements before the first start draw nothing.
    }
    return strokes;
}

QImage SignatureValue::ScaleImage(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return QImage();
    // The larger ratio decides, so the longer side becomes 160. A photo of 4000 by 3000 gives 25
    // and 18.75 and becomes 160 by 120; one of 80 by 40 gives 0.5 and grows to 160 by 80.
    const float scale = qMax(static_cast<float>(image.width()) / static_cast<float>(photoSide),
                             static_cast<float>(image.height()) / static_cast<float>(photoSide));
    // The minimum of 1 keeps a very narrow photo from rounding to an empty image: 4000 by 10 would
    // otherwise get a height of 0.4, rounded to 0.
    const QSize size(qMax(1, qRound(image.width() / scale)),
                     qMax(1, qRound(image.height() / scale)));
    QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(1.0);
    // A new QImage has uninitialised pixels, which would show through wherever the photo is
    // transparent.
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    painter.end();
    return scaled;
}

QString SignatureValue::ImageConvertBase64(const QImage& image)
{
    if (image.isNull())
        return QString();
    // JPEG has no transparency: what is transparent shows as white, as on the paper.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding gives the same null text as a null image, so callers have one failure to
    // test for.
    if (!opaque.save(&buffer, "JPEG", 100))
        return QString();
    return QString::fromLatin1(Base64::encode(jpeg));
}

QImage SignatureValue::decodeBase64ToImage(const QString& value)
{
    if (value.isEmpty() || value.size() > maximumStoredLength)
        return QImage();
    const std::optional<QByteArray> bytes = Base64::decodeLenient(value.toLatin1());
    if (!bytes)
        return QImage();
    QByteArray format;
    if (looksLikeJpeg(*bytes))
        format = "jpeg";
    else if (looksLikePng(*bytes))
        format = "png";
    else
        return QImage();
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The reader is held to the format found from the leading bytes and does not probe the content
    // for another one.
    reader.setDecideFormatFromContent(false);
    // The size comes from the image header, so a picture with a side over 4096 is refused before
    // its pixels are decoded into memory.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maximumImageSide || size.height() > maximumImageSide)
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}
