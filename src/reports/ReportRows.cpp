/*
 * Groups report records into named sections and converts reply values to text or numbers. Section
 * names keep the order in which they were first added, and rowsOfSection picks the matching
 * records on each call. Both textOf forms share numberText, so a floating-point number reads the
 * same from JSON or a QVariant.
 */
#include "reports/ReportRows.h"

#include "platform/foundation/ValueText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

void ReportRows::addSection(const QString& name)
{
    if (!sectionNames.contains(name))
        sectionNames.append(name);
}

// Returns copies, in the order of records unless a comparison is given; ties then keep that order.
// An unknown section gives no rows.
QList<ReportRows::Record> ReportRows::rowsOfSection(int section, const Before& before) const
{
    QList<Record> rows;
    if (section < 0 || section >= sectionNames.size())
        return rows;
    const QString& name = sectionNames.at(section);
    for (const Record& record : records) {
        if (record.value(sectionKey) == name)
            rows.append(record);
    }
    if (before)
        std::stable_sort(rows.begin(), rows.end(), before);
    return rows;
}

namespace {
// A number's plain decimal form: whole numbers as digits, fractions in the shortest form that
// reads back as the same number (45.5, not 45.499999999999993).
QString numberText(double number)
{
    if (!std::isfinite(number))
        return {};
    // 1200.0 becomes "1200" with no exponent. The limit keeps the cast well within qint64.
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}
} // namespace

QString ReportRows::textOf(const QJsonValue& value)
{
    // A list or object has no single text, so it reads as empty.
    if (value.isArray() || value.isObject())
        return {};
    if (value.isDouble())
        return numberText(value.toDouble());
    return ValueText::jsonText(value).value_or(QString());
}

QString ReportRows::textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return numberText(value.toDouble());
    return ValueText::variantText(value).value_or(QString());
}

double ReportRows::numberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double number = value.toDouble();
        // NaN and infinity count as 0, so they cannot spread through a sum.
        return std::isfinite(number) ? number : 0.0;
    }
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::QString:
        return ValueText::doubleValue(value.toString());
    default:
        return 0.0;
    }
}
