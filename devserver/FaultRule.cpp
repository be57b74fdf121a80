/*
 * Translates between the text of a fault and a FaultRule. parse() first searches for a given body
 * or file, which takes the rest of the text; without one it reads a comma-separated list in which
 * delays combine with at most one change of the answer. text() goes the other way for display,
 * though a given body is reduced to its size and cannot be read back from it. Both directions
 * share one name table, so a plain word is spelled the same in and out.
 */
#include "FaultRule.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

struct KindName
{
    FaultRule::Kind kind;
    QLatin1String name;
};

// Holds the kinds written as a single bare word; Status, MissingKey and Body carry values and are
// handled in the code below. Names stay in lower case because parse() lowers a token before
// comparing it. A kind left out of both would be refused by parse() and show as "none" in text().
constexpr KindName kKindNames[] = {
    {FaultRule::Kind::Html, "html"_L1},
    {FaultRule::Kind::EmptyArray, "empty-array"_L1},
    {FaultRule::Kind::EmptyObject, "empty-object"_L1},
    {FaultRule::Kind::Null, "null"_L1},
    {FaultRule::Kind::Truncated, "truncated"_L1},
    {FaultRule::Kind::Hang, "hang"_L1},
    {FaultRule::Kind::Handshake, "handshake"_L1},
    {FaultRule::Kind::WrongKind, "wrong-kind"_L1},
    {FaultRule::Kind::NonObjects, "non-objects"_L1},
    {FaultRule::Kind::Numbers, "numbers"_L1},
    {FaultRule::Kind::OtherDates, "other-dates"_L1},
    {FaultRule::Kind::LongText, "long-text"_L1},
    {FaultRule::Kind::Deep, "deep"_L1},
    {FaultRule::Kind::WrongTypes, "wrong-types"_L1},
    {FaultRule::Kind::Drop, "drop"_L1},
};

// Delays stay below ten minutes so a typo cannot park a connection for ever.
constexpr int kMaxDelayMs = 600000;

} // namespace

QString FaultRule::text() const
{
    QStringList parts;
    if (delayMs > 0)
        parts << u"delay:%1"_s.arg(delayMs);
    if (kind == Kind::Status)
        parts << u"status:%1"_s.arg(status);
    if (kind == Kind::Body) {
        parts << u"status:%1"_s.arg(status) << u"type:%1"_s.arg(QString::fromUtf8(contentType));
        // A body of 12 bytes shows as "body:12 bytes", so the text stays short however large the
        // body is.
        parts << (file.isEmpty() ? u"body:%1 bytes"_s.arg(body.size()) : u"file:%1"_s.arg(file));
    }
    if (kind == Kind::MissingKey)
        parts << u"missing:%1"_s.arg(key);
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind)
            parts << QString(entry.name);
    }
    return parts.isEmpty() ? u"none"_s : parts.join(u',');
}

std::optional<FaultRule> FaultRule::parse(const QString& text, QString* error)
{
    FaultRule spec;
    // A given body or file is the last token and keeps its commas: the first "body:" or
    // "file:" that begins a token takes the rest of the text.
    QString head = text;
    bool verbatim = false;
    // Tests only the positions that begin a token. In "status:503,body:a,b" the match is at index
    // 11, which leaves "status:503," as the head and "a,b" as the body. The loop ends there, so a
    // later "file:" is plain body text.
    for (qsizetype at = 0; at < text.size() && !verbatim; ++at) {
        if (at > 0 && text.at(at - 1) != u',')
            continue;
        const QString word = text.mid(at, 5).toLower();
        if (word != "body:"_L1 && word != "file:"_L1)
            continue;
        const QString rest = text.mid(at + 5);
        if (word == "body:"_L1) {
            // The body may be empty and keeps its spaces, unlike a file path, which is trimmed and
            // must not be blank.
            spec.body = rest.toUtf8();
        } else if (rest.trimmed().isEmpty()) {
            *error = u"file needs a path: \"%1\""_s.arg(text);
            return std::nullopt;
        } else {
            spec.file = rest.trimmed();
        }
        head = text.left(at);
        verbatim = true;
    }
    if (verbatim) {
        spec.kind = Kind::Body;
        // These defaults must be set before the head is read, so that its status and type can
        // replace them.
        spec.status = 200;
        spec.contentType = "application/json";
        for (const QString& rawToken : head.split(u',', Qt::SkipEmptyParts)) {
            const QString token = rawToken.trimmed();
            const QString word = token.section(u':', 0, 0).toLower();
            const QString argument = token.section(u':', 1);
            bool ok = false;
            if (word == "delay"_L1) {
                const int ms = argument.toInt(&ok);
                if (!ok || ms < 0 || ms > kMaxDelayMs) {
                    *error = u"delay needs milliseconds from 0 to %1: \"%2\""_s.arg(kMaxDelayMs)
                                 .arg(token);
                    return std::nullopt;
                }
                spec.delayMs = ms;
            } else if (word == "status"_L1) {
                const int code = argument.toInt(&ok);
                // Codes below 200 are interim replies in HTTP, after which a client would keep
                // waiting for the final one.
                if (!ok || code < 200 || code > 599) {
                    *error = u"status needs an HTTP status from 200 to 599: \"%1\""_s.arg(token);
                    return std::nullopt;
                }
                spec.status = code;
            } else if (word == "type"_L1 && !argument.trimmed().isEmpty()) {
                spec.contentType = argument.trimmed().toUtf8();
            } else {
                *error =
                    u"with a body only delay, status and type may come first: \"%1\""_s.arg(token);
                return std::nullopt;
            }
        }
        return spec;
    }
    const QStringList tokens = text.split(u',', Qt::SkipEmptyParts);
    if (tokens.isEmpty()) {
        *error = u"empty fault; expected %1"_s.arg(grammar());
        return std::nullopt;
    }
    for (const QString& rawToken : tokens) {
        const QString token = rawToken.trimmed().toLower();
        const QString word = token.section(u':', 0, 0);
        const QString argument = token.section(u':', 1);
        Kind kind = Kind::None;
        // Skipping the word leaves the rule as it was, so "none" alone gives an empty rule, which
        // FaultTable::set() treats as a removal.
        if (word == "none"_L1 && argument.isEmpty())
            continue;
        if (word == "delay"_L1) {
            bool ok = false;
            const int ms = argument.toInt(&ok);
            if (!ok || ms < 0 || ms > kMaxDelayMs) {
                *error =
                    u"delay needs milliseconds from 0 to %1: \"%2\""_s.arg(kMaxDelayMs).arg(token);
                return std::nullopt;
            }
            spec.delayMs = ms;
            // Leaves before the check for a second answer fault, so a delay may stand on either
            // side of one; a repeated delay replaces the earlier one.
            continue;
        }
        if (word == "status"_L1) {
            bool ok = false;
            const int code = argument.toInt(&ok);
            if (!ok || code < 200 || code > 599) {
                *error = u"status needs an HTTP status from 200 to 599: \"%1\""_s.arg(token);
                return std::nullopt;
            }
            kind = Kind::Status;
            spec.status = code;
        } else if (word == "missing"_L1) {
            // Keys keep their letter case.
            const QString name = rawToken.trimmed().section(u':', 1);
            if (name.isEmpty()) {
                *error = u"missing needs a key name: \"%1\""_s.arg(rawToken);
                return std::nullopt;
            }
            kind = Kind::MissingKey;
            spec.key = name;
        } else {
            for (const KindName& entry : kKindNames) {
                // A word with an argument, such as "html:1", matches nothing and ends as an
                // unknown fault.
                if (word == entry.name && argument.isEmpty())
                    kind = entry.kind;
            }
            if (kind == Kind::None) {
                *error = u"unknown fault \"%1\"; expected %2"_s.arg(token, grammar());
                return std::nullopt;
            }
        }
        // Even a repeated word is refused: in "html,html" the second finds the kind already set.
        if (spec.kind != Kind::None) {
            *error =
                u"only one of the answer faults at a time (besides a delay): \"%1\""_s.arg(text);
            return std::nullopt;
        }
        spec.kind = kind;
    }
    return spec;
}

// Written by hand and not built from kKindNames, so a new word has to be added here too.
QString FaultRule::grammar()
{
    return u"delay:MS, status:CODE, html, empty-array, empty-object, null, truncated, hang, "
           "handshake, wrong-kind, non-objects, numbers, other-dates, missing:KEY, long-text, "
           "deep, wrong-types, drop (comma-separated: one delay and one other); or a given "
           "answer: [delay:MS,][status:CODE,][type:MEDIA,]body:TEXT or ...file:PATH (the body or "
           "file last, taken as it stands)"_s;
}

} // namespace devserver
