/*
 * Checks the table model behind the request form, which answers from a plain Inputs value alone,
 * without app delegate or widgets. Rows build their Inputs with in() and small modifier functions,
 * construct a RequestFormTable and walk its sections and rows in order, collecting the answers
 * into one flat list. A section's index depends on the mode and options: scheduling puts a section
 * before the signature, so later indexes shift. Whether a row can be deleted is asked with a
 * separate EditState, because the form's state can change after the table was built.
 */
#include "platform/foundation/Localization.h"
#include "request_form/RequestFormTable.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using Mode = RequestFormMode::Mode;
using Inputs = RequestFormTable::Inputs;

// Lets a whole Inputs value be a column of the data tables.
Q_DECLARE_METATYPE(RequestFormTable::Inputs)

// The request form's table by mode, origin markers, client options and the form's state:
// sections, rows, reuse identifiers, titles, disclaimers and heights.
class TestRequestFormTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sections_data();
    void sections();
    void rows_data();
    void rows();
    void identifiers_data();
    void identifiers();
    void headers_data();
    void headers();
    void footers_data();
    void footers();
    void heights_data();
    void heights();
    void deletableRows_data();
    void deletableRows();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

namespace {
// Builds the Inputs for one row: defaults, the mode and English, then the changes from left to
// right. A later change wins, which the footer rows use by passing disclaimers first and then a
// lambda that switches the display off. The list takes plain function pointers, so a lambda given
// here must not capture anything.
Inputs in(Mode mode, std::initializer_list<void (*)(Inputs&)> changes = {})
{
    Inputs inputs;
    inputs.mode = mode;
    inputs.languageCode = u"en"_s;
    for (auto change : changes)
        change(inputs);
    return inputs;
}
// In a new request or a disbursement, this marker opens the sections after the second: a new
// request grows from 2 to 6.
void hcp(Inputs& i)
{
    i.hcpMarkerSet = true;
}
// Opens the same sections as hcp() in a new request; either marker is enough.
void product(Inputs& i)
{
    i.productMarkerSet = true;
}
// Adds one section between carrier and signature, moving the signature from index 5 to 6. It has
// no effect while only the first two sections are open.
void schedule(Inputs& i)
{
    i.canScheduleOrders = true;
}
// Adds the notification row below the carrier, except in view and disbursement modes.
void ack(Inputs& i)
{
    i.shipAcknowledgement = true;
}
// With ack(), the carrier section then has five rows: carrier, notification, two targets and the
// row that adds another.
void notify(Inputs& i)
{
    i.shippingNotificationEnabled = true;
    i.notificationTargets = 2;
}
// Puts a header row above the signature, making two rows, except in view and disbursement modes,
// where one remains.
void sms(Inputs& i)
{
    i.showPhoneToSendSms = true;
}
// Empties the instructions section but does not remove it, so the sections behind it keep their
// indexes.
void mask(Inputs& i)
{
    i.maskShipInstructions = true;
}
// Meant to go with Mode::View: a stored disbursement is a viewed order whose instructions and
// carrier sections are empty.
void dview(Inputs& i)
{
    i.disbursementView = true;
}
// Changes which cell the row under the signature header uses, and its height, not the number of
// rows.
void request(Inputs& i)
{
    i.signatureRequestEnabled = true;
}
// Overrides the height that request() asks for: the signature row drops from 500 to 200.
void lockedAccepted(Inputs& i)
{
    i.preventEditYes = true;
    i.signatureAcceptedYes = true;
}
// The counterpart to lockedAccepted(): locking without an accepted signature leaves the row at
// 250.
void lockedOnly(Inputs& i)
{
    i.preventEditYes = true;
}
// The two counts differ on purpose, so a table that reads the wrong one for its mode gives a wrong
// row count.
void lines(Inputs& i)
{
    i.workingLines = 3;
    i.viewLines = 5;
}
// Four different texts, so that a mix-up of language or of first and second disclaimer is visible
// in the footers.
void disclaimers(Inputs& i)
{
    i.disclaimerDisplay = true;
    i.disclaimerEnglish = u"Samples are for professional use."_s;
    i.disclaimerFrench = u"Échantillons à usage professionnel."_s;
    i.disclaimerEnglish2 = u"Signature confirms receipt."_s;
    i.disclaimerFrench2 = u"La signature confirme la réception."_s;
}
} // namespace

// No app delegate is needed here; the section titles only depend on the preferred language, which
// headers() changes per row.
void TestRequestFormTable::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    Localization::setPreferredLanguages({u"en"_s});
}

void TestRequestFormTable::cleanup()
{
    Localization::setPreferredLanguages({});
    m_sandbox.reset();
}

// The signature column is that section's index, or -1 when the form does not have it. Where it
// exists, it is the last one, so it equals the count minus one.
void TestRequestFormTable::sections_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("signature");

    QTest::newRow("new, nothing chosen") << in(Mode::NewRequest) << 2 << -1;
    QTest::newRow("new, HCP chosen") << in(Mode::NewRequest, {hcp}) << 6 << 5;
    QTest::newRow("new, product picker ran") << in(Mode::NewRequest, {product}) << 6 << 5;
    QTest::newRow("new, scheduling") << in(Mode::NewRequest, {hcp, schedule}) << 7 << 6;
    QTest::newRow("disbursement, nothing chosen") << in(Mode::Disbursement, {schedule}) << 2 << -1;
    QTest::newRow("disbursement, chosen") << in(Mode::Disbursement, {hcp}) << 6 << 5;
    QTest::newRow("draft") << in(Mode::Draft) << 6 << 5;
    QTest::newRow("view, scheduling") << in(Mode::View, {schedule}) << 7 << 6;
    QTest::newRow("template") << in(Mode::Template, {schedule}) << 7 << 6;
    // An unrecognised mode stays at two sections even with both markers and scheduling set.
    QTest::newRow("no mode (\"\", \"view\")")
        << in(Mode::Other, {hcp, product, schedule}) << 2 << -1;
}

void TestRequestFormTable::sections()
{
    QFETCH(Inputs, inputs);
    QFETCH(int, count);
    QFETCH(int, signature);
    const RequestFormTable table(inputs);
    QCOMPARE(table.numberOfSections(), count);
    QCOMPARE(table.section(RequestFormTable::Role::Signature), signature);
    // The count is one past the last valid index, and asking for it must give None instead of a
    // real role.
    QCOMPARE(table.role(count), RequestFormTable::Role::None);
}

// Each list has one entry per section, in order; a 0 marks a section that exists but is empty.
void TestRequestFormTable::rows_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("new, nothing chosen") << in(Mode::NewRequest) << QList<int>{1, 2};
    // Three working lines plus the new-product row make 4.
    QTest::newRow("new, three lines")
        << in(Mode::NewRequest, {hcp, lines}) << QList<int>{1, 2, 4, 1, 1, 1};
    QTest::newRow("no lines: the new-product row")
        << in(Mode::NewRequest, {hcp}) << QList<int>{1, 2, 1, 1, 1, 1};
    // A viewed order takes viewLines, 5, and has no row for adding a product; workingLines, 3,
    // must be ignored.
    QTest::newRow("view counts the order's lines")
        << in(Mode::View, {lines, schedule}) << QList<int>{1, 2, 5, 1, 1, 1, 1};
    QTest::newRow("instructions masked")
        << in(Mode::NewRequest, {hcp, mask}) << QList<int>{1, 2, 1, 0, 1, 1};
    // The acknowledgement and SMS options are set here and must both have no effect: the carrier
    // section stays empty and the signature keeps one row.
    QTest::newRow("disbursement: no instructions, no carrier")
        << in(Mode::Disbursement, {hcp, ack, sms}) << QList<int>{1, 2, 1, 0, 0, 1};
    QTest::newRow("stored disbursement")
        << in(Mode::View, {dview, ack}) << QList<int>{1, 2, 0, 0, 0, 1};
    QTest::newRow("acknowledgement, notification off")
        << in(Mode::NewRequest, {hcp, ack}) << QList<int>{1, 2, 1, 1, 2, 1};
    QTest::newRow("acknowledgement, two targets")
        << in(Mode::Draft, {ack, notify}) << QList<int>{1, 2, 1, 1, 5, 1};
    // Viewing drops the notification rows even though the notification is on with two targets.
    QTest::newRow("acknowledgement in view: carrier only")
        << in(Mode::View, {ack, notify}) << QList<int>{1, 2, 0, 1, 1, 1};
    QTest::newRow("SMS option: request header and row")
        << in(Mode::Template, {sms, schedule}) << QList<int>{1, 2, 1, 1, 1, 1, 2};
    QTest::newRow("SMS option in view: one row")
        << in(Mode::View, {sms}) << QList<int>{1, 2, 0, 1, 1, 1};
}

void TestRequestFormTable::rows()
{
    QFETCH(Inputs, inputs);
    QFETCH(QList<int>, rows);
    const RequestFormTable table(inputs);
    QList<int> counted;
    for (int s = 0; s < table.numberOfSections(); ++s)
        counted.append(table.numberOfRows(s));
    QCOMPARE(counted, rows);
}

// The identifiers of all sections run together in one list, so both the order of the cells and the
// number in each section are checked. The first row has 1 + 2 + 3 + 1 + 5 + 1 + 2 = 15 of them.
void TestRequestFormTable::identifiers_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QStringList>("identifiers");

    QTest::newRow("new request, two lines, two targets, SMS, scheduling")
        << in(Mode::NewRequest,
              {hcp, ack, notify, sms, schedule, [](Inputs& i) { i.workingLines = 2; }})
        << QStringList{u"_header"_s,
                       u"_shipTo"_s,
                       u"_address"_s,
                       u"_lineItem"_s,
                       u"_lineItem"_s,
                       u"_newLineItem"_s,
                       u"_instructions"_s,
                       u"_carrier"_s,
                       u"_shipping_notification"_s,
                       u"TargetTableViewCell"_s,
                       u"TargetTableViewCell"_s,
                       u"NewTargetTableViewCell"_s,
                       u"_repeat_order"_s,
                       u"_signature_request_header"_s,
                       u"_signature"_s};
    // Switching the request on replaces the _signature cell under the header with
    // _signature_request.
    QTest::newRow("request on: the request row") << in(Mode::Draft, {sms, request})
                                                 << QStringList{u"_header"_s,
                                                                u"_shipTo"_s,
                                                                u"_address"_s,
                                                                u"_newLineItem"_s,
                                                                u"_instructions"_s,
                                                                u"_carrier"_s,
                                                                u"_signature_request_header"_s,
                                                                u"_signature_request"_s};
    // Viewing uses its own ship-to cell, has no new-product cell and, despite the SMS option, no
    // signature request header.
    QTest::newRow("view") << in(Mode::View, {[](Inputs& i) { i.viewLines = 2; }, sms})
                          << QStringList{u"_header"_s,   u"_shipToView"_s, u"_address"_s,
                                         u"_lineItem"_s, u"_lineItem"_s,   u"_instructions"_s,
                                         u"_carrier"_s,  u"_signature"_s};
}

void TestRequestFormTable::identifiers()
{
    QFETCH(Inputs, inputs);
    QFETCH(QStringList, identifiers);
    const RequestFormTable table(inputs);
    QStringList found;
    // The row count is asked anew for each section, so empty sections add nothing to the list.
    for (int s = 0; s < table.numberOfSections(); ++s) {
        for (int r = 0; r < table.numberOfRows(s); ++r)
            found.append(table.identifier(s, r));
    }
    QCOMPARE(found, identifiers);
}

void TestRequestFormTable::headers_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("titles");

    // Stands in for an absent title, which a QStringList could not otherwise tell from an empty
    // one; the test puts in the same text for a missing value.
    const QString none = u"<none>"_s;
    QTest::newRow("new request") << in(Mode::NewRequest, {hcp, schedule}) << u"en"_s
                                 << QStringList{QString(),
                                                u"Requested Physician"_s,
                                                u"To be delivered to Physician"_s,
                                                u"Delivery Instructions"_s,
                                                u"Shipping Carrier"_s,
                                                u"Repeat order options"_s,
                                                u"Signature Options"_s};
    // Two titles change here: the scheduling section is called "Related orders" in view mode, and
    // with disclaimers the signature section has no title at all, not an empty one.
    QTest::newRow("view, disclaimers: no signature title")
        << in(Mode::View, {schedule, disclaimers}) << u"en"_s
        << QStringList{QString(),
                       u"Requested Physician"_s,
                       u"To be delivered to Physician"_s,
                       u"Delivery Instructions"_s,
                       u"Shipping Carrier"_s,
                       u"Related orders"_s,
                       none};
    // The empty instructions and carrier sections get empty titles, and the product section says
    // the goods were disbursed directly.
    QTest::newRow("stored disbursement")
        << in(Mode::View, {dview}) << u"en"_s
        << QStringList{
               QString(), u"Requested Physician"_s, u"Disbursed directly to Physician"_s, QString(),
               QString(), u"Signature Options"_s};
    QTest::newRow("masked instructions")
        << in(Mode::Draft, {mask}) << u"en"_s
        << QStringList{QString(), u"Requested Physician"_s, u"To be delivered to Physician"_s,
                       QString(), u"Shipping Carrier"_s,    u"Signature Options"_s};
    QTest::newRow("French") << in(Mode::Draft, {}) << u"fr"_s
                            << QStringList{QString(),
                                           u"Médecin demandé"_s,
                                           u"À livrer au médecin"_s,
                                           u"Instructions de livraison"_s,
                                           u"Transporteur"_s,
                                           u"Options de signature"_s};
}

void TestRequestFormTable::headers()
{
    QFETCH(Inputs, inputs);
    QFETCH(QString, language);
    QFETCH(QStringList, titles);
    // The titles follow this preferred language, not the Inputs: the French row leaves
    // languageCode at "en".
    Localization::setPreferredLanguages({language});
    const RequestFormTable table(inputs);
    QStringList found;
    for (int s = 0; s < table.numberOfSections(); ++s)
        found.append(table.titleForHeader(s).value_or(u"<none>"_s));
    QCOMPARE(found, titles);
}

// The disclaimers belong to fixed indexes, 4 and 5, not to roles. With 7 sections the second text
// lands under the repeat section and the signature section's footer is empty; with 6 it lands
// under the signature.
void TestRequestFormTable::footers_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QStringList>("footers");

    const QString first = u"Samples are for professional use."_s;
    const QString second = u"Signature confirms receipt."_s;
    QTest::newRow("English, 7 sections: 4 and the repeat section")
        << in(Mode::NewRequest, {hcp, schedule, disclaimers})
        << QStringList{QString(), QString(), QString(), QString(), first, second, QString()};
    QTest::newRow("English, 6 sections: 4 and the signature section")
        << in(Mode::NewRequest, {hcp, disclaimers})
        << QStringList{QString(), QString(), QString(), QString(), first, second};
    // Here languageCode alone picks the French texts; the preferred language is still English from
    // init().
    QTest::newRow("French device")
        << in(Mode::Draft, {disclaimers, [](Inputs& i) { i.languageCode = u"fr"_s; }})
        << QStringList{QString(),
                       QString(),
                       QString(),
                       QString(),
                       u"Échantillons à usage professionnel."_s,
                       u"La signature confirme la réception."_s};
    QTest::newRow("display off") << in(Mode::Draft,
                                       {disclaimers,
                                        [](Inputs& i) { i.disclaimerDisplay = false; }})
                                 << QStringList(6, QString());
    QTest::newRow("absent texts: empty footers")
        << in(Mode::Draft, {[](Inputs& i) { i.disclaimerDisplay = true; }})
        << QStringList(6, QString());
    // Sections 4 and 5 do not exist yet, so no disclaimer can appear even though the display is
    // on.
    QTest::newRow("two sections: no disclaimer section")
        << in(Mode::NewRequest, {disclaimers}) << QStringList(2, QString());
}

void TestRequestFormTable::footers()
{
    QFETCH(Inputs, inputs);
    QFETCH(QStringList, footers);
    const RequestFormTable table(inputs);
    QStringList found;
    for (int s = 0; s < table.numberOfSections(); ++s)
        found.append(table.titleForFooter(s));
    QCOMPARE(found, footers);
}

void TestRequestFormTable::heights_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QList<double>>("heights"); // every row, in order
    // The header height of section 5, which is the repeat section with scheduling and the
    // signature section without it. The rows with disclaimers expect 0.1, the others the automatic
    // height.
    QTest::addColumn<double>("header5");

    const double automatic = RequestFormTable::automaticHeight;
    // Read in section order: header 100, ship-to 44, address 160, new product, instructions and
    // carrier 44 each, repeat order 80, signature 250.
    QTest::newRow("new request, scheduling")
        << in(Mode::NewRequest, {hcp, schedule}) << QList<double>{100, 44, 160, 44, 44, 44, 80, 250}
        << automatic;
    // The scheduling row shrinks from 80 to 44 in view mode, where the section shows related
    // orders.
    QTest::newRow("view, scheduling, disclaimers")
        << in(Mode::View, {schedule, disclaimers, [](Inputs& i) { i.viewLines = 1; }})
        << QList<double>{100, 44, 160, 44, 44, 44, 44, 250} << 0.1;
    // The last two numbers are the signature section: its request header at 44 and the signature
    // row at 250.
    QTest::newRow("SMS option, request off")
        << in(Mode::Draft, {sms}) << QList<double>{100, 44, 160, 44, 44, 44, 44, 250} << automatic;
    QTest::newRow("SMS option, request on")
        << in(Mode::Draft, {sms, request}) << QList<double>{100, 44, 160, 44, 44, 44, 44, 500}
        << automatic;
    QTest::newRow("SMS option, request on, locked and accepted")
        << in(Mode::Draft, {sms, request, lockedAccepted})
        << QList<double>{100, 44, 160, 44, 44, 44, 44, 200} << automatic;
    QTest::newRow("SMS option, locked, not accepted")
        << in(Mode::Draft, {sms, lockedOnly}) << QList<double>{100, 44, 160, 44, 44, 44, 44, 250}
        << automatic;
    // The empty instructions and carrier sections contribute no heights, and without the request
    // header the single signature row keeps its full 250.
    QTest::newRow("SMS option, disbursement: one tall row")
        << in(Mode::Disbursement, {hcp, sms, disclaimers}) << QList<double>{100, 44, 160, 44, 250}
        << 0.1;
}

void TestRequestFormTable::heights()
{
    QFETCH(Inputs, inputs);
    QFETCH(QList<double>, heights);
    QFETCH(double, header5);
    const RequestFormTable table(inputs);
    QList<double> found;
    for (int s = 0; s < table.numberOfSections(); ++s) {
        for (int r = 0; r < table.numberOfRows(s); ++r)
            found.append(table.heightForRow(s, r));
    }
    QCOMPARE(found, heights);
    QCOMPARE(table.heightForHeader(5), header5);
    // Section 4 keeps the automatic header height in every row, also where the disclaimers flatten
    // section 5.
    QCOMPARE(table.heightForHeader(4), RequestFormTable::automaticHeight);
}

// The three flags describe the form at the moment of the question, separately from the Inputs the
// table was built with.
void TestRequestFormTable::deletableRows_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("signing");
    QTest::addColumn<bool>("notificationsOn");
    QTest::addColumn<QStringList>("deletable"); // "section:row"

    // Two lines and New Product in section 2; carrier, notification, three e-mails and the
    // "add" row in section 4.
    const auto three = [](Inputs& i) {
        i.workingLines = 2;
        i.shippingNotificationEnabled = true;
        i.notificationTargets = 3;
    };
    QTest::newRow("new request") << in(Mode::NewRequest, {hcp, ack, three}) << false << false
                                 << true << QStringList{u"2:0"_s, u"2:1"_s, u"4:3"_s, u"4:4"_s};
    QTest::newRow("draft") << in(Mode::Draft, {ack, three}) << false << false << true
                           << QStringList{u"2:0"_s, u"2:1"_s, u"4:3"_s, u"4:4"_s};
    // The table still has the e-mail rows, because its Inputs had notifications on, but the
    // current state says off, and that decides.
    QTest::newRow("notifications switched off since")
        << in(Mode::NewRequest, {hcp, ack, three}) << false << false << false
        << QStringList{u"2:0"_s, u"2:1"_s};
    // Signature entry blocks the product lines but leaves the e-mails deletable.
    QTest::newRow("signature entry: the e-mails only")
        << in(Mode::NewRequest, {hcp, ack, three}) << false << true << true
        << QStringList{u"4:3"_s, u"4:4"_s};
    // The lock overrules the other two flags, which alone would still have allowed the e-mails.
    QTest::newRow("locked: nothing")
        << in(Mode::NewRequest, {hcp, ack, three}) << true << true << true << QStringList{};
    QTest::newRow("view: nothing") << in(Mode::View, {[](Inputs& i) { i.viewLines = 2; }}) << false
                                   << false << false << QStringList{};
}

void TestRequestFormTable::deletableRows()
{
    QFETCH(Inputs, inputs);
    QFETCH(bool, locked);
    QFETCH(bool, signing);
    QFETCH(bool, notificationsOn);
    QFETCH(QStringList, deletable);
    const RequestFormTable table(inputs);
    RequestFormTable::EditState now;
    now.preventEditYes = locked;
    now.activeSignatureYes = signing;
    now.shippingNotificationEnabled = notificationsOn;
    QStringList found;
    // Both loops start one before the first index and end one past the last, so out-of-range
    // sections and rows are asked too; an answer of true for any of them would add an unexpected
    // entry to the list.
    for (int s = -1; s <= table.numberOfSections(); ++s) {
        for (int r = -1; r <= table.numberOfRows(s); ++r) {
            if (table.canEditRow(s, r, now))
                found.append(QString::number(s) + u':' + QString::number(r));
        }
    }
    QCOMPARE(found, deletable);
}

// The table is computed from values alone, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestRequestFormTable)
#include "tst_RequestFormTable.moc"
