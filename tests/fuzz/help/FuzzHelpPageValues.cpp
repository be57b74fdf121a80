// Feeds arbitrary values (versions, client name, product site, mail addresses, section letters,
// environment, language) to the help page builder. Whatever the values, the page has exactly the
// markup it has with plain stand-ins for the free texts (no value adds a tag, an attribute or a
// link), the manual stays under the product site's manual folder, and a link the page may
// follow is a web address with a host or a mail address.
#include "help/HelpPage.h"

#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The input cut at 0xFF bytes into UTF-8 texts.
QStringList pieces(const QByteArray& input)
{
    QStringList out;
    for (const QByteArray& piece : input.split('\xFF'))
        out.append(QString::fromUtf8(piece));
    return out;
}

QString standIn(const QString& text)
{
    return text.isEmpty() ? QString() : QStringLiteral("x");
}

OptionalText optional(const QStringList& parts, int index)
{
    if (index >= parts.size())
        return std::nullopt;
    return parts.at(index);
}

// The markup of a page: every tag's brackets and every attribute's quotes (an escaped value
// holds none of them: it turns them into character references).
qsizetype markup(const QString& html)
{
    return html.count(u'<') + html.count(u'>') + html.count(u'\'') + html.count(u'"');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList parts =
        pieces(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    HelpPage::Input input;
    input.shortVersion = parts.value(0);
    input.buildVersion = parts.value(1);
    input.environment = parts.value(2);
    input.support = optional(parts, 3);
    input.letters = optional(parts, 4);
    input.clientName = optional(parts, 5);
    input.languageCode = parts.value(6).left(2);
    input.productSite = parts.value(7);
    for (qsizetype i = 8; i < parts.size(); ++i)
        (i % 2 == 0 ? input.clientAddresses : input.supportAddresses).append(parts.at(i));

    HelpPage::Input plain = input;
    plain.shortVersion = standIn(input.shortVersion);
    plain.buildVersion = standIn(input.buildVersion);
    plain.clientName = input.clientName ? std::optional(standIn(*input.clientName)) : std::nullopt;
    plain.productSite = standIn(input.productSite);
    for (QString& address : plain.clientAddresses)
        address = standIn(address);
    for (QString& address : plain.supportAddresses)
        address = standIn(address);
    check(markup(HelpPage::html(input)) == markup(HelpPage::html(plain)));

    for (const bool french : {false, true}) {
        const QString manual = HelpPage::manualAddress(input.productSite, input.clientName, french);
        const QString folder = input.productSite + QStringLiteral("/content/ipad/");
        check(manual.startsWith(folder));
        // The client name is one segment: one "/" more, before the file's name.
        check(manual.mid(folder.size()).count(u'/') == 1);
    }
    for (const QString& part : parts) {
        const QUrl url(part);
        if (!HelpPage::isFollowable(url))
            continue;
        const QString scheme = url.scheme().toLower();
        check(((scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
               !url.host().isEmpty()) ||
              scheme == QLatin1String("mailto"));
    }
    for (const QString& address : std::as_const(input.clientAddresses))
        check(!HelpPage::mailAddress(address).mid(7).contains(u'?'));
    return 0;
}
