/*
 * Checks the help page from both ends: the exact HTML that HelpPage::html() builds from an Input,
 * and the text and links left once that HTML has passed through WebView::displayForm() and a
 * QTextDocument. Page tests either change a few fields of ordinaryInput() or store settings and
 * languages first and let HelpPage::currentInput() pick them up, so whatever is stored has to be
 * in place before the input is built. Links are read back in page order: the manual, then the
 * client addresses, then the support addresses. Every data row runs in a sandbox of its own.
 */
#include "help/HelpContacts.h"
#include "help/HelpPage.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/webview/WebView.h"
#include "support/TestSandbox.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
struct Anchor
{
    QString href;
    QString text;
};

// The page as the web view reads it.
std::unique_ptr<QTextDocument> documentOf(const QString& html)
{
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(WebView::displayForm(html));
    return document;
}

// Collects the links in page order. A document splits its text into fragments wherever the
// character format changes, so one link may arrive in several pieces, which are joined here into
// one Anchor.
QList<Anchor> anchorsOf(const QString& html)
{
    QList<Anchor> anchors;
    const auto document = documentOf(html);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor())
                continue;
            const QString href = fragment.charFormat().anchorHref();
            // A piece continues the last anchor when the target is the same and it is not the
            // first fragment of its block. The first fragment starts a new anchor even if the
            // target repeats, so two list items with the same address count as two links.
            if (!anchors.isEmpty() && anchors.last().href == href && it != block.begin())
                anchors.last().text += fragment.text();
            else
                anchors.append({href, fragment.text()});
        }
    }
    return anchors;
}

QString plainOf(const QString& html)
{
    return documentOf(html)->toPlainText();
}

// Puts the values into the "%@" marks from left to right: "a %@ b %@" with {1, 2} becomes "a 1 b
// %@", then "a 1 b 2". The format needs at least as many marks as there are values. Each search
// starts again at the beginning, so a value that itself held "%@" would take the next value.
QString fill(QString format, const QStringList& values)
{
    for (const QString& value : values) {
        const qsizetype at = format.indexOf("%@"_L1);
        format.replace(at, 2, value);
    }
    return format;
}

// A complete input that shows all eight sections without a banner; support stays at its default.
// The two addresses differ from each other because they serve as the markers of sections e and h
// in sectionMarkers, so changing one here means changing it there too.
HelpPage::Input ordinaryInput()
{
    HelpPage::Input input;
    input.shortVersion = u"2.4.1"_s;
    input.buildVersion = u"37"_s;
    input.environment = u"www"_s;
    input.letters = u"abcdefgh"_s;
    input.clientName = u"alderpoint"_s;
    input.languageCode = u"en"_s;
    input.productSite = u"https://www.kestrova.com"_s;
    input.clientAddresses = {u"client.desk@kestrova.com"_s};
    input.supportAddresses = {u"team.desk@kestrova.com"_s};
    return input;
}

// Text that only the section of each letter holds (English).
const QList<std::pair<char, QString>> sectionMarkers = {
    {'a', u"Welcome to the IPAD sampling application HOME page"_s},
    {'b', u"Click here to Access the IPAD user manual"_s},
    {'c', u"To contact us please use one of the links below:"_s},
    {'d', u"Email Brenmoor for questions regarding your samples"_s},
    {'e', u"client.desk@kestrova.com"_s},
    {'f', u"device support team"_s},
    {'g', u"If HELP desk cannot help you with an application issue"_s},
    {'h', u"team.desk@kestrova.com"_s},
};
} // namespace

// Lets data columns and QFETCH carry an optional, since an unset value and an empty string are
// different inputs in these tests. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

class tst_HelpPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Qt Test calls the _data slot first to fill the table, then runs the slot of the same name
    // once for each row, with init() before and cleanup() after it.
    void versionParagraph_data();
    void versionParagraph();
    void sections_data();
    void sections();
    void language_data();
    void language();
    void manualAddress_data();
    void manualAddress();
    void mailLists_data();
    void mailLists();
    void settingsCannotAddMarkup_data();
    void settingsCannotAddMarkup();
    void followableLinks_data();
    void followableLinks();

private:
    // Made new for each row and destroyed after it, also when the row fails. Tests that store
    // settings or preferred languages do not put them back themselves.
    std::unique_ptr<TestSandbox> m_sandbox;
};

void tst_HelpPage::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
}

void tst_HelpPage::cleanup()
{
    m_sandbox.reset();
}

void tst_HelpPage::versionParagraph_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<std::optional<QString>>("support");
    QTest::addColumn<bool>("qaBanner");
    QTest::addColumn<bool>("supportBanner");

    const std::optional<QString> none;
    // The environment is matched without regard to case but not trimmed: "QA" and "qa" bring the
    // banner, " qa" does not. The support flag is stricter, as "YES" turns its banner on and "yes"
    // leaves it off.
    QTest::newRow("QA") << u"QA"_s << none << true << false;
    QTest::newRow("qa") << u"qa"_s << none << true << false;
    QTest::newRow("www") << u"www"_s << none << false << false;
    QTest::newRow("qa with blanks is another environment") << u" qa"_s << none << false << false;
    QTest::newRow("support mode") << u"www"_s << std::optional<QString>(u"YES"_s) << false << true;
    QTest::newRow("support flag in lower case")
        << u"qa"_s << std::optional<QString>(u"yes"_s) << true << false;
}

void tst_HelpPage::versionParagraph()
{
    QFETCH(QString, environment);
    QFETCH(std::optional<QString>, support);
    QFETCH(bool, qaBanner);
    QFETCH(bool, supportBanner);

    HelpPage::Input input = ordinaryInput();
    input.environment = environment;
    input.support = support;
    // A set but empty letter string selects no section, so the page is only the version paragraph
    // and the closing piece and can be compared whole. An unset one would show every section.
    input.letters = QString();
    // Compared character for character, so the unusual tags and spacing belong to the expected
    // result. The four marks take the version, the build number, the QA banner and the support
    // banner; build 37 reads "0037" because the two zeros are fixed text.
    const QString head =
        u"<body style='background-color:white;color:#000'><div> <p ><center><span "
        "style='font-weight:bold;font-size:24px;color:#004050'> Version %@</span> <span "
        "style='font-weight:thin;font-size:16px;color:#004050'>&nbsp; &nbsp; Build Number 00%@ "
        "&nbsp; &nbsp; </span>%@</center>%@</p></br>"_s;
    const QString qa =
        u"</br></br><span style='font-size:18px;color:#4BA100'>[QA - Environment]</span>"_s;
    const QString supportMode = u"</br><center><span style='font-size:18px;color:#FF0000'>SUPPORT "
                                "MODE ENABLED</span></center>"_s;
    // A banner that is off is still passed, as an empty string, so that its mark is used up and
    // the next value lands in the right place.
    const QString expected = fill(head, {u"2.4.1"_s, u"37"_s, qaBanner ? qa : QString(),
                                         supportBanner ? supportMode : QString()}) +
                             u" </div></body>"_s;
    QCOMPARE(HelpPage::html(input), expected);

    // The markup is already known to equal the page's, so this asks the other question: whether
    // the parser really displays the version and the banners in spite of the loose tags.
    const QString plain = plainOf(expected);
    QVERIFY(plain.contains(u"Version 2.4.1"_s));
    QVERIFY(plain.contains(u"Build Number 0037"_s));
    QCOMPARE(plain.contains(u"[QA - Environment]"_s), qaBanner);
    QCOMPARE(plain.contains(u"SUPPORT MODE ENABLED"_s), supportBanner);
}

void tst_HelpPage::sections_data()
{
    QTest::addColumn<std::optional<QString>>("letters");
    QTest::addColumn<QString>("shown");

    auto text = [](const QString& value) { return std::optional<QString>(value); };
    // The letters i to m have no section, so they change nothing on the page.
    QTest::newRow("a to e (most clients)") << text(u"abcdeijklm"_s) << u"abcde"_s;
    QTest::newRow("a to h") << text(u"abcdefghiklm"_s) << u"abcdefgh"_s;
    QTest::newRow("no letter string: every section") << std::optional<QString>() << u"abcdefgh"_s;
    // Unset and empty are opposites: the row above shows every section, this one none.
    QTest::newRow("empty letter string: none") << text(QString()) << QString();
    QTest::newRow("capitals are other letters") << text(u"ABCDEFGH"_s) << QString();
    // The page sets the order, not the string: "hhhaaa" still shows a before h.
    QTest::newRow("repeated letters, out of order") << text(u"hhhaaa"_s) << u"ah"_s;
    QTest::newRow("letters among others") << text(u"z e-x!"_s) << u"e"_s;
    // 9999 fillers and then "c" make 10,000 characters, so the one letter that counts is found
    // only if the string is read to its end.
    QTest::newRow("10,000 characters") << text(QString(9999, u'x') + u"c"_s) << u"c"_s;
}

void tst_HelpPage::sections()
{
    QFETCH(std::optional<QString>, letters);
    QFETCH(QString, shown);

    HelpPage::Input input = ordinaryInput();
    input.letters = letters;
    const QString html = HelpPage::html(input);
    QVERIFY(html.startsWith(u"<body style='background-color:white;color:#000'>"_s));
    QVERIFY(html.endsWith(u" </div></body>"_s));

    const QString plain = plainOf(html);
    qsizetype previous = -1;
    // Each marker must be present exactly when its letter is in shown, and those present must
    // stand at rising positions. For "ah", a is found at some position p, b to g give -1 and leave
    // previous alone, and h must then lie beyond p. This relies on sectionMarkers being listed in
    // letter order.
    for (const auto& [letter, marker] : sectionMarkers) {
        const qsizetype at = plain.indexOf(marker);
        QCOMPARE(at >= 0, shown.contains(QLatin1Char(letter)));
        if (at >= 0) {
            QVERIFY2(at > previous, "sections in letter order");
            previous = at;
        }
    }
    // One blank between pieces: the version paragraph, the sections, the closing piece.
    if (shown.startsWith(u'a'))
        QVERIFY(html.contains(u"</p></br> <span>Welcome"_s));
    // With no section chosen, the closing piece follows the version paragraph directly, still with
    // a single blank and not one for each section left out.
    if (shown.isEmpty())
        QVERIFY(html.endsWith(u"</p></br> </div></body>"_s));
}

void tst_HelpPage::language_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("french");

    QTest::newRow("French of Canada") << QStringList{u"fr-CA"_s, u"en"_s} << true;
    QTest::newRow("French of France") << QStringList{u"fr-FR"_s} << true;
    QTest::newRow("French without a region") << QStringList{u"fr"_s} << true;
    // Only the first preferred language decides: French in second place still gives the English
    // page.
    QTest::newRow("French second") << QStringList{u"en-CA"_s, u"fr-CA"_s} << false;
    QTest::newRow("German") << QStringList{u"de-DE"_s} << false;
    // A list holding one empty string, which falls back to English.
    QTest::newRow("no language") << QStringList{QString()} << false;
}

void tst_HelpPage::language()
{
    QFETCH(QStringList, languages);
    QFETCH(bool, french);

    Localization::setPreferredLanguages(languages);
    // The languages have to be set before this call, because the input it returns is all that
    // carries the choice on to html().
    const HelpPage::Input input = HelpPage::currentInput(nullptr);
    const QString plain = plainOf(HelpPage::html(input));

    const HelpPage::Texts& expected = HelpPage::texts(french);
    // These texts come from the page's own table, so the loop alone would also pass if the table
    // returned the wrong language. The literal sentences checked after it settle which language it
    // is.
    for (const char* text : {expected.welcome, expected.manualLink, expected.contactIntro,
                             expected.sampleQuestions, expected.deviceQuestions, expected.helpDesk})
        QVERIFY2(plain.contains(QString::fromUtf8(text)), text);
    QVERIFY(plain.contains(
        french ? u"Bienvenue sur la page d'accueil de l'application Brenmoor pour iPad"_s
               : u"Welcome to the IPAD sampling application HOME page"_s));
    QVERIFY(plain.contains(french ? u"Si le Bureau d'assistance ne peut vous seconder"_s
                                  : u"If HELP desk cannot help you with an application issue"_s));

    // The manual link in section b comes before the mail links of e and h, so it is the first
    // anchor. The check for an empty list has to precede first(), which needs at least one
    // element.
    const QList<Anchor> anchors = anchorsOf(HelpPage::html(input));
    QVERIFY(!anchors.isEmpty());
    QCOMPARE(anchors.first().text, QString::fromUtf8(expected.manualLink));
    QVERIFY2(anchors.first().href.endsWith(french ? u"/PXR_Sampling_IPAD_FR.pdf"_s
                                                  : u"/PXR_Sampling_IPAD_EN.pdf"_s),
             qPrintable(anchors.first().href));
}

void tst_HelpPage::manualAddress_data()
{
    QTest::addColumn<std::optional<QString>>("site");
    QTest::addColumn<std::optional<QString>>("clientName");
    QTest::addColumn<bool>("french");
    QTest::addColumn<QString>("address");

    // Left unset, so the test stores no site and the built-in one applies.
    const std::optional<QString> byDefault;
    auto text = [](const QString& value) { return std::optional<QString>(value); };
    QTest::newRow("English")
        << byDefault << text(u"demo"_s) << false
        << u"https://www.kestrova.com/content/ipad/demo/PXR_Sampling_IPAD_EN.pdf"_s;
    QTest::newRow("French")
        << byDefault << text(u"Brenmoor"_s) << true
        << u"https://www.kestrova.com/content/ipad/Brenmoor/PXR_Sampling_IPAD_FR.pdf"_s;
    QTest::newRow("site set, trailing slash and blanks")
        << text(u" https://help.example.com/ "_s) << text(u"demo"_s) << false
        << u"https://help.example.com/content/ipad/demo/PXR_Sampling_IPAD_EN.pdf"_s;
    // Slashes in the name are percent-encoded, so "../admin/x" becomes the single folder
    // "..%2Fadmin%2Fx" and cannot climb out of /content/ipad/.
    QTest::newRow("a slash stays inside the folder name")
        << byDefault << text(u"../admin/x"_s) << false
        << u"https://www.kestrova.com/content/ipad/..%2Fadmin%2Fx/PXR_Sampling_IPAD_EN.pdf"_s;
    // Other characters are encoded as UTF-8 bytes: "è" gives %C3%A8 and the blank %20.
    QTest::newRow("blanks and accents")
        << byDefault << text(u"Brèn moor"_s) << true
        << u"https://www.kestrova.com/content/ipad/Br%C3%A8n%20moor/PXR_Sampling_IPAD_FR.pdf"_s;
    // Without a client name the folder is empty and two slashes meet; the address still counts as
    // followable.
    QTest::newRow("no client name")
        << byDefault << std::optional<QString>() << false
        << u"https://www.kestrova.com/content/ipad//PXR_Sampling_IPAD_EN.pdf"_s;
}

void tst_HelpPage::manualAddress()
{
    QFETCH(std::optional<QString>, site);
    QFETCH(std::optional<QString>, clientName);
    QFETCH(bool, french);
    QFETCH(QString, address);

    // Stored before productSite() is called, since that call is what reads the setting.
    if (site)
        InstallationSettings::instance().setValue(QLatin1String(HelpPage::productSiteKey), *site);
    QCOMPARE(HelpPage::manualAddress(HelpPage::productSite(), clientName, french), address);
    QVERIFY(HelpPage::isFollowable(QUrl(address)));

    // The page links exactly there.
    HelpPage::Input input = ordinaryInput();
    input.productSite = HelpPage::productSite();
    input.clientName = clientName;
    input.languageCode = french ? u"fr"_s : u"en"_s;
    // Section b alone holds the manual link and no mail address, so exactly one anchor is
    // expected. Comparing its target also shows that the encoded address survives being written to
    // HTML and parsed again.
    input.letters = u"b"_s;
    const QList<Anchor> anchors = anchorsOf(HelpPage::html(input));
    QCOMPARE(anchors.size(), 1);
    QCOMPARE(anchors.first().href, address);
}

void tst_HelpPage::mailLists_data()
{
    QTest::addColumn<std::optional<QString>>("clientName");
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QStringList>("client");
    QTest::addColumn<QStringList>("support");

    auto text = [](const QString& value) { return std::optional<QString>(value); };
    const QString team = QLatin1String(HelpContacts::defaultSupportAddress);
    QTest::newRow("ordinary client")
        << text(u"alderpoint"_s) << QVariantMap()
        << QStringList{u"alderpoint-support@kestrova.com"_s} << QStringList{team};
    // The client list takes all of the client's own addresses, the support list only the first of
    // them.
    QTest::newRow("client with two addresses of its own")
        << text(u"Brenmoor"_s) << QVariantMap()
        << QStringList{u"samples.help@kestrova.com"_s, u"brenmoor.desk@kestrova.com"_s}
        << QStringList{u"samples.help@kestrova.com"_s};
    QTest::newRow("client with one address of its own")
        << text(u"demo"_s) << QVariantMap() << QStringList{u"demo.desk@kestrova.com"_s}
        << QStringList{u"demo.desk@kestrova.com"_s};
    // "Brenmoor" has its own desk but "brenmoor" does not, so the address is formed from the name
    // and support falls back to the team.
    QTest::newRow("the name is compared exactly")
        << text(u"brenmoor"_s) << QVariantMap() << QStringList{u"brenmoor-support@kestrova.com"_s}
        << QStringList{team};
    // To form the address the name loses its accents and blanks and is put in lower case: "Élvaris
    // Co" gives "elvarisco".
    QTest::newRow("accents and blanks in the name")
        << text(u"Élvaris Co"_s) << QVariantMap()
        << QStringList{u"elvarisco-support@kestrova.com"_s} << QStringList{team};
    // With no name the prefix and its hyphen both go, leaving plain "support@".
    QTest::newRow("no client name") << std::optional<QString>() << QVariantMap()
                                    << QStringList{u"support@kestrova.com"_s} << QStringList{team};
    QTest::newRow("support team set")
        << text(u"corvane"_s) << QVariantMap{{u"help/supportAddress"_s, u" desk@example.com "_s}}
        << QStringList{u"corvane-support@kestrova.com"_s} << QStringList{u"desk@example.com"_s};
    QTest::newRow("a desk of its own set for a client")
        << text(u"corvane"_s)
        << QVariantMap{{u"help/contactAddresses/corvane"_s, u"a@example.com, b@example.com"_s}}
        << QStringList{u"a@example.com"_s, u"b@example.com"_s} << QStringList{u"a@example.com"_s};
    // " , " splits into blanks that are dropped, so no address remains. The setting still replaces
    // the built-in desk, and the client is treated like one that has none.
    QTest::newRow("a built-in desk emptied by the settings")
        << text(u"demo"_s) << QVariantMap{{u"help/contactAddresses/demo"_s, u" , "_s}}
        << QStringList{u"demo-support@kestrova.com"_s} << QStringList{team};
    // An empty value means no support address at all, unlike an unset one, which means the default
    // team.
    QTest::newRow("support team emptied")
        << text(u"corvane"_s) << QVariantMap{{u"help/supportAddress"_s, QString()}}
        << QStringList{u"corvane-support@kestrova.com"_s} << QStringList();
}

void tst_HelpPage::mailLists()
{
    QFETCH(std::optional<QString>, clientName);
    QFETCH(QVariantMap, settings);
    QFETCH(QStringList, client);
    QFETCH(QStringList, support);

    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        InstallationSettings::instance().setValue(it.key(), it.value());
    const HelpContacts::Lists lists = HelpContacts::forClient(clientName);
    QCOMPARE(lists.client, client);
    QCOMPARE(lists.support, support);

    // Each address is one list item: a mail link whose text is the address.
    HelpPage::Input input = ordinaryInput();
    // Only the two mail sections, so each anchor on the page belongs to one of the lists.
    input.letters = u"eh"_s;
    input.clientAddresses = lists.client;
    input.supportAddresses = lists.support;
    const QList<Anchor> anchors = anchorsOf(HelpPage::html(input));
    // Repeated addresses are kept. For "demo" both lists hold the same address, so two anchors are
    // expected, and anchorsOf() must not join them.
    const QStringList all = client + support;
    // Has to come before the loop, which indexes the anchors by the positions of the expected
    // list.
    QCOMPARE(anchors.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        QCOMPARE(anchors.at(i).text, all.at(i));
        QCOMPARE(anchors.at(i).href, u"mailto:"_s + all.at(i));
        QVERIFY(HelpPage::isFollowable(QUrl(anchors.at(i).href)));
    }
}

void tst_HelpPage::settingsCannotAddMarkup_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // What the page shows for the value; empty: nothing of it.
    QTest::addColumn<QString>("shown");
    // Links on the page (manual, client, support), and whether the value's link may be followed.
    QTest::addColumn<int>("links");
    QTest::addColumn<bool>("followable");

    const QString support = QLatin1String(HelpContacts::supportAddressKey);
    const QString site = QLatin1String(HelpPage::productSiteKey);
    // The whole value appears as visible text and the page still has its three links. The third
    // one is drawn, but its target is not a plain address and so may not be followed.
    QTest::newRow("quotes and a link in the support address")
        << support << u"x'><a href='javascript:alert(1)'>y</a>"_s
        << u"x'><a href='javascript:alert(1)'>y</a>"_s << 3 << false;
    QTest::newRow("double quotes and ampersands")
        << support << u"\"a&b\"@example.com"_s << u"\"a&b\"@example.com"_s << 3 << true;
    // The line break does not separate two addresses. It stays one entry, displayed with a blank
    // in place of the break, and its link is refused.
    QTest::newRow("a line break in the support address")
        << support << u"a@example.com\nb@example.com"_s << u"a@example.com b@example.com"_s << 3
        << false;
    // Trimmed to nothing, so the support link is missing and two links remain; the followable
    // column is not looked at for this row.
    QTest::newRow("blanks only") << support << u"   "_s << QString() << 2 << false;
    // The manual link is still drawn for such a site; it is the scheme that makes isFollowable()
    // refuse it.
    QTest::newRow("script as the product site")
        << site << u"javascript:alert(1)//"_s << QString() << 3 << false;
    QTest::newRow("markup in the product site")
        << site << u"https://x.example.com/'><b>bold</b>"_s << QString() << 3 << true;
    // The version is not part of any link, so only the visible text and the number of links matter
    // here.
    QTest::newRow("markup in the version")
        << u"bundle/CFBundleShortVersionString"_s << u"1<script>alert(1)</script>"_s
        << u"Version 1<script>alert(1)</script>"_s << 3 << true;
}

void tst_HelpPage::settingsCannotAddMarkup()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(int, links);
    QFETCH(bool, followable);

    // Must come before currentInput(), which gathers the stored version and site.
    InstallationSettings::instance().setValue(key, value);
    HelpPage::Input input = HelpPage::currentInput(nullptr);
    input.letters = u"beh"_s;
    input.clientName = u"corvane"_s;
    // The client name was replaced after the input was gathered, so both address lists are worked
    // out again for the new name.
    const HelpContacts::Lists contacts = HelpContacts::forClient(input.clientName);
    input.clientAddresses = contacts.client;
    input.supportAddresses = contacts.support;
    const QString html = HelpPage::html(input);

    const QString plain = plainOf(html);
    if (!shown.isEmpty())
        QVERIFY2(plain.contains(shown), qPrintable(plain));
    // The value reaches the page only escaped: none of its markup is read as markup.
    if (value.contains(u'<') || value.contains(u'\''))
        QVERIFY(!html.contains(value));
    const QList<Anchor> anchors = anchorsOf(html);
    // At least two links are expected in every row, which keeps at(1) within range. The manual and
    // client links must also keep their exact texts, which shows that the value did not swallow or
    // split its neighbours.
    QCOMPARE(anchors.size(), links);
    QCOMPARE(anchors.first().text, QString::fromUtf8(HelpPage::texts(false).manualLink));
    QCOMPARE(anchors.at(1).text, u"corvane-support@kestrova.com"_s);
    // With only two links the last one is the client's and says nothing about the value, hence the
    // condition on the count.
    if (key == QLatin1String(HelpContacts::supportAddressKey) && links == 3)
        QCOMPARE(HelpPage::isFollowable(QUrl(anchors.last().href)), followable);
    if (key == QLatin1String(HelpPage::productSiteKey))
        QCOMPARE(HelpPage::isFollowable(QUrl(anchors.first().href)), followable);
}

void tst_HelpPage::followableLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("followable");

    QTest::newRow("https") << u"https://www.kestrova.com/content/ipad/demo/x.pdf"_s << true;
    // The scheme is compared without regard to case.
    QTest::newRow("http, any case") << u"HTTP://carrier.kestrova.com"_s << true;
    QTest::newRow("mail") << u"mailto:demo.desk@kestrova.com"_s << true;
    QTest::newRow("mail, percent-encoded plus") << u"mailto:a%2Bb@example.com"_s << true;
    QTest::newRow("script") << u"javascript:alert(1)"_s << false;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << false;
    // The right scheme is not enough: a web address needs a host as well.
    QTest::newRow("web address without a host") << u"https:///path"_s << false;
    QTest::newRow("relative") << u"content/ipad/demo.pdf"_s << false;
    // A mail link has to name exactly one address. A second recipient, or a header such as bcc
    // that could add one, makes it unfit to follow.
    QTest::newRow("mail without an address") << u"mailto:"_s << false;
    QTest::newRow("mail without @") << u"mailto:nobody"_s << false;
    QTest::newRow("two recipients") << u"mailto:a@example.com,b@example.com"_s << false;
    QTest::newRow("mail with a header") << u"mailto:a@example.com?bcc=b@example.com"_s << false;
    // The address is judged in its decoded form: %20 and %0A count as the blank and line break
    // they stand for, while %2B is a plus sign and is accepted.
    QTest::newRow("mail with a blank") << u"mailto:a%20b@example.com"_s << false;
    QTest::newRow("mail with a line break") << u"mailto:a%0A@example.com"_s << false;
}

void tst_HelpPage::followableLinks()
{
    QFETCH(QString, url);
    QFETCH(bool, followable);
    QCOMPARE(HelpPage::isFollowable(QUrl(url)), followable);
}

// The GUI form of the macro, because QTextDocument works with fonts, which need a QGuiApplication.
// The .moc file is included below since the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_HelpPage)
#include "tst_HelpPage.moc"
