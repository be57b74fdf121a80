#pragma once

#include "platform/store/AttributeDescription.h"

#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A prepared SQLite statement: binds values as they are (no conversion between texts and
// numbers), steps, and reads columns back by the attribute kind. Texts are bound as UTF-8 from a
// buffer per parameter that the statement keeps (reused from row to row, so a bulk insert does
// not allocate per value); bytes are bound without copying, so a bound byte value must outlive
// the step; reset() drops the bindings.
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
    void bindNull(int index);
    void bindInt64(int index, qint64 value);

    Step step();
    void reset();

    bool isNull(int column) const;
    qint64 int64Value(int column) const;
    QVariant value(int column, AttributeDescription::Kind kind) const;

    int errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }

    // The archived form of values that are not texts, numbers, dates or bytes.
    static QByteArray archive(const QVariant& value);
    static QVariant unarchive(const QByteArray& data);

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    Kind m_kind;
    bool m_started = false;
    int m_errorCode = 0;
    QString m_errorMessage;
    std::vector<QByteArray> m_textBuffers; // by parameter index - 1
};
