#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <optional>

// The signature value, the one text that carries a signature everywhere (request body,
// stored order, reloaded orders), and the signature point texts the pad records.
//
// Drawn: Base64 of the JSON array built from the point list, one
// {"isStart": …, "x": …, "y": …} object per point. Photographed: Base64 of a JPEG of the photo
// scaled so its longer side is 160. Readers tell them apart by trying the image first.
class SignatureValue
{
public:
    // The pen-up marker that ends a stroke in the point list.
    static inline const QString penUpMarker = QStringLiteral("{0, 0}");
    // The longest stored value read back (text characters); anything longer is not drawn or
    // decoded, so a damaged order cannot stall the screen.
    static constexpr qsizetype maximumStoredLength = 4 * 1024 * 1024;
    // The largest side of a stored photograph decoded.
    static constexpr int maximumImageSide = 4096;
    // The longer side of a photographed signature.
    static constexpr double photoSide = 160.0;

    // "{x, y}": both coordinates in the shortest form that reads back as the same number,
    // independent of the locale, so they are JSON numbers.
    static QString pointText(const QPointF& point);
    // The point of a point text; nothing for a text of another form.
    static std::optional<QPointF> pointFromText(const QString& text);
    // A marker, a point of exactly (0, 0), or an entry that is no point text: each lifts the
    // pen.
    static bool isPenUp(const QString& entry);

    // The JSON text of a point list and its Base64 value (the drawn form).
    static QByteArray drawnJson(const QStringList& points);
    static QString SignatureConvertBase64(const QStringList& points);

    // The strokes a stored drawn value holds, in order; a stroke starts at an element whose
    // isStart is not 0. Nothing when the value is too long, not Base64 of UTF-8 JSON, or not
    // an array of objects. Elements before the first start, and elements without usable x
    // and y, are left out.
    static std::optional<QList<QPolygonF>> drawnStrokes(const QString& value);

    // The photo scaled, aspect kept, so that its longer side is 160 (smaller photos grow).
    static QImage ScaleImage(const QImage& image);
    // Base64 of the image as a JPEG at full quality (the photographed form).
    static QString ImageConvertBase64(const QImage& image);
    // The image a stored value holds: a JPEG or PNG within the size limits; a null image for
    // anything else (a drawn signature among others).
    static QImage decodeBase64ToImage(const QString& value);
};
