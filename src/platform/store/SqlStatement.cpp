/*
 * Runs one prepared SQLite statement: values go in by parameter position, step() drives the run,
 * and columns come back as variants shaped by the attribute kind. Most bindings give SQLite a bare
 * pointer, into a text buffer kept here or into the caller's own value, so that memory must stay
 * unchanged until the run is over. A run begins with the first step() and ends with reset() or
 * rewind(), and SQLite refuses new bindings in between. Values without a SQLite form of their own
 * go through archive() and return through unarchive().
 */
#include "platform/store/SqlStatement.h"

#include "platform/foundation/TestKillPoint.h"
#include "platform/store/KeptTexts.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/store/VariantType.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace {
// A non-null address for empty values: given a null pointer SQLite binds NULL, and an empty text
// or blob would come back as an absent one.
const char g_emptyBytes[] = "";
const char g_archiveMagic[] = "KVA1";
} // namespace

SqlStatement::SqlStatement(sqlite3* db, sqlite3_stmt* statement, Kind kind)
    : m_db(db)
    , m_statement(statement)
    , m_kind(kind)
{}

SqlStatement::~SqlStatement()
{
    // The statement is owned here, the connection is not. The text buffers are destroyed after
    // this body, so no binding outlives the bytes it points to.
    sqlite3_finalize(m_statement);
}

void SqlStatement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

void SqlStatement::bindInt64(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

// Made in place where it is called: the text binds of a row are most of its cost.
Q_ALWAYS_INLINE void SqlStatement::bindTextIn(QByteArray& buffer, int index, QStringView text)
{
    // At most three UTF-8 bytes per UTF-16 unit; the buffer only grows.
    const qsizetype needed = text.size() * 3;
    if (buffer.size() < needed)
        buffer.resize(needed);
    char* const start = buffer.data();
    // The length comes from where the encoder stopped, not from the buffer size: "aé" reserves 6
    // bytes, fills 3 and binds 3.
    const char* end = m_utf8.appendToBuffer(start, text);
    sqlite3_bind_text(m_statement, index, start, int(end - start), SQLITE_STATIC);
}

void SqlStatement::bindText(int index, QStringView text)
{
    if (text.isEmpty()) {
        sqlite3_bind_text(m_statement, index, g_emptyBytes, 0, SQLITE_STATIC);
        return;
    }
    if (index < 1)
        return;
    // Growing the vector moves the QByteArray objects but not the heap bytes they own, so texts
    // already bound at other positions keep valid pointers.
    if (m_textBuffers.size() <= size_t(index))
        m_textBuffers.resize(size_t(index) + 1);
    bindTextIn(m_textBuffers[size_t(index)], index, text);
}

Q_ALWAYS_INLINE void SqlStatement::bindKeptText(int index, const KeptTexts::Text& text)
{
    sqlite3_bind_text(m_statement, index, text.size ? text.bytes : g_emptyBytes, int(text.size),
                      SQLITE_STATIC);
}

void SqlStatement::bindUtf8(int index, QByteArrayView text)
{
    sqlite3_bind_text(m_statement, index, text.isEmpty() ? g_emptyBytes : text.data(),
                      int(text.size()), SQLITE_STATIC);
}

void SqlStatement::bindValue(int index, const QVariant& value)
{
    // Tested before the switch because this type has no case there: it would reach the default and
    // be stored as an archive instead of a text.
    if (VariantType::holds<KeptTexts::Text>(value)) {
        bindKeptText(index, *static_cast<const KeptTexts::Text*>(value.constData()));
        return;
    }
    switch (VariantType::id(value)) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        sqlite3_bind_null(m_statement, index);
        return;
    case QMetaType::QString:
        bindText(index, *static_cast<const QString*>(value.constData()));
        return;
    case QMetaType::Bool:
        sqlite3_bind_int64(m_statement, index, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(m_statement, index, value.toLongLong());
        return;
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // SQLite integers are signed 64-bit. 9223372036854775808, one past the maximum, would turn
        // negative as qint64, so it is bound as a double, at the cost of exact digits.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            sqlite3_bind_double(m_statement, index, double(number));
        else
            sqlite3_bind_int64(m_statement, index, qint64(number));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_statement, index, value.toDouble());
        return;
    case QMetaType::QDateTime: {
        // Dates are stored one way only: whole milliseconds since 1970-01-01 UTC.
        const QDateTime date = value.toDateTime();
        if (date.isValid())
            sqlite3_bind_int64(m_statement, index, date.toMSecsSinceEpoch());
        else
            sqlite3_bind_null(m_statement, index);
        return;
    }
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        const void* data = bytes->isEmpty() ? static_cast<const void*>(g_emptyBytes)
                                            : static_cast<const void*>(bytes->constData());
        sqlite3_bind_blob(m_statement, index, data, int(bytes->size()), SQLITE_STATIC);
        return;
    }
    default: {
        // The archive is a local that dies on return, so SQLite has to take its own copy, unlike
        // the other bindings here.
        const QByteArray archived = archive(value);
        sqlite3_bind_blob(m_statement, index, archived.constData(), int(archived.size()),
                          SQLITE_TRANSIENT);
        return;
    }
    }
}

int SqlStatement::bindValues(int first, const QList<QVariant>& values)
{
    // A record's row: one call for all its columns. Texts, most of a row, are bound here
    // directly, with a buffer for every column made ready once.
    int index = first;
    if (first < 1) {
        for (const QVariant& value : values)
            bindValue(index++, value);
        return index;
    }
    // Slots are indexed by parameter position. With first = 2 and three values, end is 5,
    // positions 2 to 4 are bound and 5 is returned. Resizing before the loop keeps the buffer
    // pointer valid throughout, since the loop itself never grows the vector.
    const size_t end = size_t(first) + size_t(values.size());
    if (m_textBuffers.size() < end)
        m_textBuffers.resize(end);
    QByteArray* buffer = m_textBuffers.data() + first;
    for (const QVariant& value : values) {
        if (VariantType::holds<KeptTexts::Text>(value)) {
            // A new record's text, already in the form SQLite takes.
            bindKeptText(index, *static_cast<const KeptTexts::Text*>(value.constData()));
        } else if (VariantType::id(value) != QMetaType::QString) {
            bindValue(index, value);
        } else {
            const QString& text = *static_cast<const QString*>(value.constData());
            if (text.isEmpty())
                sqlite3_bind_text(m_statement, index, g_emptyBytes, 0, SQLITE_STATIC);
            else
                bindTextIn(*buffer, index, text);
        }
        ++index;
        ++buffer;
    }
    return index;
}

SqlStatement::Step SqlStatement::step()
{
    // Faults are counted once per run, not per row: a query that returns three rows uses up one
    // read. The kind picks the counter, and a Control statement consults neither. An injected
    // failure returns before SQLite is called, so the statement has done no work.
    if (!m_started) {
        m_started = true;
        TestKillPoint::count(TestKillPoint::Counted::StoreCall);
        const bool injected = (m_kind == Kind::Write && StoreFaultInjection::consumeWrite()) ||
                              (m_kind == Kind::Read && StoreFaultInjection::consumeRead());
        if (injected) {
            m_errorCode = SQLITE_IOERR;
            m_errorMessage = QStringLiteral("disk I/O error (injected)");
            return Step::Error;
        }
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    // The message belongs to the connection and a later call on it may replace it, so it is copied
    // now. Neither reset() nor rewind() clears the code or the message.
    m_errorCode = rc;
    m_errorMessage = QString::fromUtf8(sqlite3_errmsg(m_db));
    return Step::Error;
}

void SqlStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_started = false;
}

void SqlStatement::rewind()
{
    sqlite3_reset(m_statement);
    m_started = false;
}

bool SqlStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqlStatement::int64Value(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

// The storage class of the column decides first and the kind only refines it: integer 1 reads as
// true for Boolean, as one millisecond after the epoch for Date, and as a plain number otherwise.
// NULL gives an invalid variant.
QVariant SqlStatement::value(int column, AttributeDescription::Kind kind) const
{
    using AttrKind = AttributeDescription::Kind;
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: {
        const qint64 number = sqlite3_column_int64(m_statement, column);
        if (kind == AttrKind::Date)
            return QDateTime::fromMSecsSinceEpoch(number, Qt::UTC);
        if (kind == AttrKind::Boolean)
            return number != 0;
        return QVariant(qlonglong(number));
    }
    case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(m_statement, column);
        // A date held as a real is rounded to whole milliseconds, 1500.6 to 1501. Infinity has no
        // such value and is returned as the number it is.
        if (kind == AttrKind::Date && std::isfinite(number))
            return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(number)), Qt::UTC);
        return number;
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        // Yields an empty but non-null string, so an empty text stays distinct from a missing one.
        if (size == 0)
            return QString(QLatin1String(""));
        return QString::fromUtf8(text, size);
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        const QByteArray bytes = size == 0 ? QByteArray(g_emptyBytes, 0) : QByteArray(data, size);
        if (kind == AttrKind::Transformable)
            return unarchive(bytes);
        return bytes;
    }
    default:
        return QVariant();
    }
}

QByteArray SqlStatement::archive(const QVariant& value)
{
    QByteArray data(g_archiveMagic, 4);
    // Append mode keeps the four marker bytes in front. The fixed stream version here and in
    // unarchive() keeps the layout the same whichever Qt 6 release runs, so changing one side
    // alone can make stored values unreadable.
    QDataStream stream(&data, QIODevice::Append);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << value;
    return data;
}

QVariant SqlStatement::unarchive(const QByteArray& data)
{
    // Bytes without the marker were not written by archive(), for example a QByteArray bound as it
    // is, and are returned unchanged. The same happens below when decoding fails, so the caller
    // gets the raw bytes rather than a half-read value.
    if (!data.startsWith(QByteArrayView(g_archiveMagic, 4)))
        return data;
    QDataStream stream(data.mid(4));
    stream.setVersion(QDataStream::Qt_6_4);
    QVariant value;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return data;
    return value;
}
