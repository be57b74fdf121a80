#pragma once

#include "security/DataFileContainer.h"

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

    // The file's plain text, not yet judged as JSON: Valid once deciphered (NotJson when it
    // does not decipher). The inspection is a first pass over the text made while the file's
    // tag is checked; its findings count only when the outcome is Valid.
    struct Text
    {
        Outcome outcome = Outcome::Missing;
        QByteArray plain; // set when Valid
    };
    static Text readText(const QString& kind, const QString& passPhrase,
                         const DataFileContainer::Inspection& inspect = {});
};
