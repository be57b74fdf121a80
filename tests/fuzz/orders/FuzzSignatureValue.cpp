// Feeds arbitrary bytes to the signature value's readers and writer.
//
// As a stored value (the text an order carries): neither the image reader nor the stroke
// reader may crash, and an image read back keeps to the size limit.
// As a point list (one entry per line): the drawn form must be a JSON array of objects
// {isStart, x, y} with finite numbers, one per point, and reading that value back must give the
// strokes the list holds.
#include "orders/SignatureValue.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void storedValue(const QString& value)
{
    const QImage image = SignatureValue::decodeBase64ToImage(value);
    check(image.isNull() || (image.width() <= SignatureValue::maximumImageSide &&
                             image.height() <= SignatureValue::maximumImageSide));
    const std::optional<QList<QPolygonF>> strokes = SignatureValue::drawnStrokes(value);
    if (strokes) {
        for (const QPolygonF& stroke : *strokes) {
            check(!stroke.isEmpty());
            for (const QPointF& point : stroke)
                check(std::isfinite(point.x()) && std::isfinite(point.y()));
        }
    }
}

void pointList(const QStringList& entries)
{
    QList<QPolygonF> expected;
    bool lifted = true;
    bool bounded = true;
    for (const QString& entry : entries) {
        if (SignatureValue::isPenUp(entry)) {
            lifted = true;
            continue;
        }
        const QPointF point = *SignatureValue::pointFromText(entry);
        bounded = bounded && std::fabs(point.x()) <= 1e6 && std::fabs(point.y()) <= 1e6;
        if (lifted)
            expected.append(QPolygonF{point});
        else
            expected.last().append(point);
        lifted = false;
    }

    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(SignatureValue::drawnJson(entries), &error);
    check(error.error == QJsonParseError::NoError && document.isArray());
    qsizetype points = 0;
    for (const QPolygonF& stroke : std::as_const(expected))
        points += stroke.size();
    const QJsonArray elements = document.array();
    check(elements.size() == points);
    for (const QJsonValue& element : elements) {
        const QJsonObject object = element.toObject();
        check(object.size() == 3 && object.value(QLatin1String("isStart")).isBool() &&
              object.value(QLatin1String("x")).isDouble() &&
              object.value(QLatin1String("y")).isDouble());
    }
    if (!bounded)
        return;
    const QString value = SignatureValue::SignatureConvertBase64(entries);
    if (value.size() > SignatureValue::maximumStoredLength)
        return;
    const std::optional<QList<QPolygonF>> read = SignatureValue::drawnStrokes(value);
    check(read && *read == expected);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The image readers are plug-ins, found through the application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    storedValue(text);
    storedValue(QString::fromLatin1(bytes.toBase64()));
    pointList(text.split(QLatin1Char('\n')));
    return 0;
}
