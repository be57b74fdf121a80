#pragma once

#include <QString>

#include <optional>

namespace devserver {

// One scripted fault of a service: an optional delay before the answer and at most one change of
// the answer itself. Written as text like "delay:1500,status:500" or "html".
struct FaultRule
{
    enum class Kind {
        None,        // the normal answer (possibly delayed)
        Status,      // the given HTTP status with a short page
        Html,        // status 200 with the HTML login page
        EmptyArray,  // status 200 with []
        EmptyObject, // status 200 with {}
        Null,        // status 200 with null
        Truncated,   // the normal answer with its body cut short
        Hang,        // the request is read and never answered
        Handshake,   // TLS handshakes are refused (only for every service, "*")
        // The normal JSON answer reshaped (see JsonFaults):
        WrongKind,  // an array sent as an object, an object inside an array
        NonObjects, // every array of objects also holds values that are not objects
        Numbers,    // every text made of digits sent as a JSON number
        MissingKey, // the key named in `key` left out of every object
        OtherDates, // every date-time text ("yyyy-MM-ddTHH:mm:ss") written "dd/MM/yyyy HH:mm"
        // Hostile answers:
        LongText,   // the first text value of the answer 10 MB long (a body that is not JSON:
                    // 10 MB of text in its place)
        Deep,       // the answer inside 1,000 nested arrays
        WrongTypes, // every value inside an object of another JSON type
        Drop,       // the request is handled, then the connection closed without an answer
        Body,       // a given body (text, or a file's bytes) with a status and content type
    };

    int delayMs = 0;
    Kind kind = Kind::None;
    int status = 0;
    QString key; // MissingKey
    // Body: "status:CODE,type:MEDIA,body:TEXT" or "...,file:PATH"; the body or file token
    // comes last and takes the rest of the text as it stands (commas included). Status 200 and
    // type application/json unless given.
    QByteArray contentType;
    QByteArray body;
    QString file;

    bool isEmpty() const { return delayMs == 0 && kind == Kind::None; }
    QString text() const;

    // Parses the text form; on failure returns nothing and says why in error.
    static std::optional<FaultRule> parse(const QString& text, QString* error);
    // The list of accepted words, for help and error texts.
    static QString grammar();
};

} // namespace devserver
