#pragma once

#include "platform/store/NameTable.h"
#include "sync/RecordValue.h"

#include <QByteArrayView>
#include <QJsonObject>

#include <functional>
#include <initializer_list>
#include <vector>

// The values of the keys an importer reads, gathered from one record in a single pass. A record
// of a judged data file is read straight from its text: its values are views of the text, and
// nothing is built for the keys no importer reads. A record the direct reading does not cover
// (escapes, fractions, a key twice, a text that opens with a byte-order mark) is read from its
// parsed object instead, with the same result. A key the record lacks reads as missing.
class RecordReader
{
public:
    // Slot i holds the value of keys[i].
    explicit RecordReader(std::initializer_list<const char*> keys);

    // The record's text, an object the judge passed; false when it is left to read(QJsonObject).
    bool read(QByteArrayView object);
    void read(const QJsonObject& object);

    const RecordValue& operator[](int slot) const { return m_values[size_t(slot)]; }

    // Reads each object of an array value (of another reader's record) in turn, and visits it;
    // other elements are passed over.
    void forEachObject(const RecordValue& array, const std::function<void()>& visit);

    // The object a judged record's text holds.
    static QJsonObject parsedObject(QByteArrayView object);

private:
    void clear();
    int slotOf(QByteArrayView key) const;

    NameTable m_slots;
    std::vector<RecordValue> m_values;
    std::vector<bool> m_seen;
};
