#pragma once

#include <QJsonDocument>
#include <QString>

// Reads one encrypted data file as its readers judge it: missing, unreadable, not JSON (which
// includes a file that does not decrypt), an empty array or object, or a usable document.
class DataFileReader
{
public:
    enum class Outcome { Missing, Unreadable, NotJson, Empty, Valid };

    struct Result
    {
        Outcome outcome = Outcome::Missing;
        QJsonDocument document; // set when Valid
    };

    static Result read(const QString& kind, const QString& passPhrase);
};
