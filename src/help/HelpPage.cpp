/*
 * Writes the help page in two stages: currentInput gathers bundle values, app state, language,
 * site and contacts into one Input, and html turns that Input into text without reading any other
 * state. The sections come out in the fixed order a to h, whatever the order of the client's
 * letters. The link helpers belong together: mailAddress encodes what isFollowable later decodes
 * and tests, so a change to one must still suit the other.
 */
#include "help/HelpPage.h"

#include "app/AppDelegate.h"
#include "help/HelpContacts.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"

#include <QRegularExpression>

namespace {
// The entries fill Texts by position, so their order must match the struct. They enter the page
// unescaped, and a "<" or "&" here would be read as markup.
const HelpPage::Texts englishTexts = {
    "Welcome to the IPAD sampling application HOME page, where you will find useful links and "
    "resources for sampling with your tablet:",
    "Click here to Access the IPAD user manual",
    "To contact us please use one of the links below:",
    "Email Brenmoor for questions regarding your samples, the application functionality or "
    "training:",
    "Email the device support team with your tablet device issues, suggestions or tips:",
    "If HELP desk cannot help you with an application issue, please contact the Brenmoor "
    "application support team:",
};

const HelpPage::Texts frenchTexts = {
    "Bienvenue sur la page d'accueil de l'application Brenmoor pour iPad, où vous trouverez des "
    "liens et des ressources utiles pour l'échantillonnage avec votre tablette:",
    "Veuillez cliquer ici pour accéder le Guide de l'utilisateur",
    "Pour nous contacter, veuillez utiliser l'un des liens ci-dessous:",
    "courriel à Brenmoor pour les questions concernant vos échantillons, les fonctionnalités de "
    "l'application ou la formation:",
    "Écrivez à l'équipe de soutien des appareils pour vos problèmes, suggestions ou conseils "
    "concernant votre tablette:",
    "Si le Bureau d'assistance ne peut vous seconder avec un problème d'application, veuillez "
    "communiquer avec l'équipe de soutien de l'application Brenmoor:",
};

// The French literals hold accented letters in UTF-8; reading them as Latin-1 would turn each into
// two characters.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString span(const char* utf8)
{
    QString piece = QStringLiteral("<span>");
    piece += text(utf8);
    piece += QStringLiteral("</span>");
    return piece;
}

QString item(const char* utf8)
{
    QString piece = QStringLiteral("<p><ul><li>");
    piece += text(utf8);
    piece += QStringLiteral("</li></ul></p>");
    return piece;
}

// One list item per entry, in the form of the manual link's list.
QString listOf(const QStringList& items)
{
    // With no items the paragraph and list tags are still written, so an empty address list gives
    // an empty list element.
    QString list = QStringLiteral("<p><ul>");
    list += items.join(QString());
    list += QStringLiteral("</ul></p>");
    return list;
}

QString mailList(const QStringList& addresses)
{
    QStringList items;
    // The address is encoded twice for the link, first for the URL and then for the quoted
    // attribute; the visible text needs only the HTML escaping.
    for (const QString& address : addresses)
        items.append(QStringLiteral("<li><a href='") +
                     HelpPage::escaped(HelpPage::mailAddress(address)) + QStringLiteral("'>") +
                     HelpPage::escaped(address) + QStringLiteral("</a></li>"));
    return listOf(items);
}
} // namespace

HelpPage::Input HelpPage::currentInput(const AppDelegate* app)
{
    Input input;
    input.shortVersion = BundleInfo::shortVersion();
    input.buildVersion = BundleInfo::buildVersion();
    input.environment = BundleInfo::environment();
    // Without an app these three stay unset, so the page shows every section and no support
    // banner.
    if (app != nullptr) {
        input.support = app->globalSupport;
        input.letters = app->globalClientHomePage;
        input.clientName = app->globalClientName;
    }
    input.languageCode = Localization::firstLanguageCode();
    input.productSite = productSite();
    // Must follow the block above, since the contacts are chosen by the client name it fills in.
    const HelpContacts::Lists contacts = HelpContacts::forClient(input.clientName);
    input.clientAddresses = contacts.client;
    input.supportAddresses = contacts.support;
    return input;
}

bool HelpPage::isFrench(const QString& languageCode)
{
    // A case-sensitive prefix test: "fr" and "fr-CA" are French, "FR" is not.
    return languageCode.startsWith(QLatin1String("fr"));
}

const HelpPage::Texts& HelpPage::texts(bool french)
{
    return french ? frenchTexts : englishTexts;
}

bool HelpPage::showsSection(const OptionalText& letters, char letter)
{
    // Unset and empty differ: no string shows everything, while a string that is set but empty
    // hides all sections and leaves the version paragraph.
    return !letters || letters->contains(QLatin1Char(letter));
}

bool HelpPage::isQaEnvironment(const QString& environment)
{
    return environment.compare(QLatin1String("qa"), Qt::CaseInsensitive) == 0;
}

QString HelpPage::productSite()
{
    QString site = InstallationSettings::instance()
                       .text(QLatin1String(productSiteKey), QLatin1String(defaultProductSite))
                       .trimmed();
    // Removes repeated slashes as well, because manualAddress adds its own leading one; blanks are
    // trimmed first, or they would hide the slashes from this test.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString HelpPage::manualAddress(const QString& productSite, const OptionalText& clientName,
                                bool french)
{
    // The name is one path segment: a "/" in it cannot reach another folder of the site.
    const QString folder = QString::fromLatin1(QUrl::toPercentEncoding(textOrEmpty(clientName)));
    // A client "A B" gives the folder "A%20B"; an unset name leaves the folder segment empty.
    return productSite + QStringLiteral("/content/ipad/") + folder +
           (french ? QStringLiteral("/PXR_Sampling_IPAD_FR.pdf")
                   : QStringLiteral("/PXR_Sampling_IPAD_EN.pdf"));
}

QString HelpPage::mailAddress(const QString& address)
{
    // The "@" is kept so that the two halves stay apart, while "?" becomes "%3F" and "," becomes
    // "%2C", so an entry cannot add a query to the link.
    return QStringLiteral("mailto:") +
           QString::fromLatin1(QUrl::toPercentEncoding(address, QByteArrayLiteral("@")));
}

bool HelpPage::isFollowable(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // A query could carry further recipients or a prepared text, so a mail link with one is
    // refused outright.
    if (scheme != QLatin1String("mailto") || url.hasQuery() || url.hasFragment())
        return false;
    // One recipient: something before and after a single "@", no blank, comma or control.
    static const QRegularExpression oneAddress(QRegularExpression::anchoredPattern(
        QStringLiteral("[^@\\s,;<>\\x00-\\x1f]+@[^@\\s,;<>\\x00-\\x1f]+")));
    // The decoded path is matched, because an encoded comma would otherwise pass: "a%2Cb@c" is
    // tested as "a,b@c" and refused. The anchored pattern must cover the whole path.
    return oneAddress.match(url.path(QUrl::FullyDecoded)).hasMatch();
}

QString HelpPage::escaped(const QString& text)
{
    QString safe = text.toHtmlEscaped();
    // toHtmlEscaped leaves the single quote alone, yet the links here use single-quoted
    // attributes. Replacing it first would have the "&" of "&#39;" escaped again and shown as
    // text.
    safe.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return safe;
}

QString HelpPage::html(const Input& input)
{
    const bool french = isFrench(input.languageCode);
    const Texts& words = texts(french);

    // The environment matches in any case, "qa" or "QA", but the support banner below needs
    // exactly "YES".
    const QString qaBanner =
        isQaEnvironment(input.environment)
            ? QStringLiteral("</br></br><span style='font-size:18px;color:#4BA100'>[QA - "
                             "Environment]</span>")
            : QString();
    const QString supportBanner =
        input.support == QLatin1String("YES")
            ? QStringLiteral("</br><center><span style='font-size:18px;color:#FF0000'>SUPPORT "
                             "MODE ENABLED</span></center>")
            : QString();

    QStringList pieces;
    // The "00" before the build number is fixed text, not padding: build 7 reads "007" and build
    // 12 reads "0012".
    pieces.append(
        QStringLiteral("<body style='background-color:white;color:#000'><div> <p "
                       "><center><span "
                       "style='font-weight:bold;font-size:24px;color:#004050'> Version ") +
        escaped(input.shortVersion) +
        QStringLiteral("</span> <span "
                       "style='font-weight:thin;font-size:16px;color:#004050'>&nbsp; "
                       "&nbsp; Build Number 00") +
        escaped(input.buildVersion) + QStringLiteral(" &nbsp; &nbsp; </span>") + qaBanner +
        QStringLiteral("</center>") + supportBanner + QStringLiteral("</p></br>"));
    if (showsSection(input.letters, 'a'))
        pieces.append(span(words.welcome));
    if (showsSection(input.letters, 'b')) {
        const QString manual = manualAddress(input.productSite, input.clientName, french);
        // The address is escaped although the folder is already percent-encoded, since the site
        // root comes from a setting and may hold a quote.
        pieces.append(
            listOf({QStringLiteral("<li><a href='") + escaped(manual) + QStringLiteral("'>") +
                    text(words.manualLink) + QStringLiteral("</a></li>")}));
    }
    if (showsSection(input.letters, 'c'))
        pieces.append(span(words.contactIntro));
    // A text and its mail list have separate letters: "d" without "e" shows the question line with
    // no address under it, and likewise "g" without "h".
    if (showsSection(input.letters, 'd'))
        pieces.append(item(words.sampleQuestions));
    if (showsSection(input.letters, 'e'))
        pieces.append(mailList(input.clientAddresses));
    if (showsSection(input.letters, 'f'))
        pieces.append(item(words.deviceQuestions));
    if (showsSection(input.letters, 'g'))
        pieces.append(span(words.helpDesk));
    if (showsSection(input.letters, 'h'))
        pieces.append(mailList(input.supportAddresses));
    pieces.append(QStringLiteral("</div></body>"));
    return pieces.join(QLatin1Char(' '));
}
