#pragma once

#include "platform/store/AttributeDescription.h"
#include "platform/store/KeptTexts.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A prepared SQLite statement: binds values as they are (no conversion between texts and
// numbers), steps, and reads columns back by the attribute kind. Texts are bound as UTF-8, the
// database's own encoding, from a buffer per parameter that the statement keeps and reuses, so
// SQLite converts nothing and a bulk insert allocates nothing per row. Byte values and the
// texts a new record keeps (KeptTexts) are bound without copying, so what they are in must
// outlive the step; reset() drops the bindings.
class SqlStatement
{
public:
    enum class Kind { Read, Write, Control };
    enum class Step { Row, Done, Error };

    SqlStatement(sqlite3* db, sqlite3_stmt* statement, Kind kind);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    Kind kind() const { return m_kind; }

    void bindValue(int index, const QVariant& value); // 1-based
    // The values at positions first, first + 1, ...; the position after the last.
    int bindValues(int first, const QList<QVariant>& values);
    void bindText(int index, QStringView text);
    // UTF-8 bytes bound without copying: they must stay valid until the step.
    void bindUtf8(int index, QByteArrayView text);
    void bindNull(int index);
    void bindInt64(int index, qint64 value);

    Step step();
    void reset();
    // Ready to run again with the bindings left in place, for a statement whose every parameter
    // is bound again before its next step (the row writes): clearing them would only be undone.
    void rewind();

    bool isNull(int column) const;
    qint64 int64Value(int column) const;
    QVariant value(int column, AttributeDescription::Kind kind) const;

    int errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }

    // The archived form of values that are not texts, numbers, dates or bytes.
    static QByteArray archive(const QVariant& value);
    static QVariant unarchive(const QByteArray& data);

private:
    // Binds a text that is not empty from the buffer of its parameter.
    void bindTextIn(QByteArray& buffer, int index, QStringView text);
    void bindKeptText(int index, const KeptTexts::Text& text);

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::vector<QByteArray> m_textBuffers; // by parameter index
    Kind m_kind;
    bool m_started = false;
    int m_errorCode = 0;
    QString m_errorMessage;
};
