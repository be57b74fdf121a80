#include "net/EmailValidator.h"

#include <QRegularExpression>

QString EmailValidator::trimmed(const QString& text)
{
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') ||
               c.category() == QChar::Separator_Space;
    };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool EmailValidator::validateTrimmed(const QString& text)
{
    if (text.isEmpty())
        return false;
    // One address and nothing more, except one final line break: an address typed or pasted
    // with a trailing return ("rep@example.com\n") counts, two lines or a leading one do not.
    // "$" matches both at the very end and just before such a final line break, which the
    // trimming leaves in place (it takes blanks, tabs and other spaces only).
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(trimmed(text)).hasMatch();
}

bool EmailValidator::validatePlain(const OptionalText& text)
{
    if (!text)
        return false;
    // The whole text must be one address: no blank and no line break anywhere.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}")));
    return pattern.match(*text).hasMatch();
}
