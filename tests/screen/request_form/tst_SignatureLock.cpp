/*
 * Checks which controls the signature lock disables or hides in each kind of row, and that lifting
 * the lock restores them. Each test builds bare cells whose children carry numeric tags, pairs
 * each cell with a row identity, hands the list to SignatureLock and reads the state of the tagged
 * children. One test drives preventUserEdit through lock, acceptance and unlock; the other runs
 * sigModePrevent over a table of row layouts and clients. No window is shown, so the state is read
 * from the flags of the widgets.
 */
#include "platform/ui/ViewTags.h"
#include "request_form/SignatureLock.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// A row with one child per tag.
struct FakeRow
{
    // Owns the children through Qt parenting. The row lists below hold raw pointers to the cell,
    // so a FakeRow has to outlive the list that names it.
    std::unique_ptr<QWidget> cell = std::make_unique<QWidget>();
    explicit FakeRow(const QList<int>& tags)
    {
        for (const int tag : tags) {
            auto* child = new QPushButton(cell.get());
            ViewTags::setTag(child, tag);
        }
    }
    // The tests use the result without a null check, so ask for tags that were given to the
    // constructor.
    QWidget* at(int tag) const { return ViewTags::viewWithTag(cell.get(), tag); }
};

} // namespace

// The lock of signature entry and acceptance on the rows, found by their identity.
class TestSignatureLock : public QObject
{
    Q_OBJECT

private slots:
    void lockAndUnlock();
    void acceptedLock_data();
    void acceptedLock();
};

void TestSignatureLock::lockAndUnlock()
{
    // Both of these rows use tag 2, yet their locks differ below: the first hides its child, the
    // second leaves it in view. The row identity decides, not the tag.
    FakeRow shipTo({2});
    FakeRow newLine({2});
    FakeRow instructions({1002});
    FakeRow carrier({231, 232});
    FakeRow repeat({601, 604});
    FakeRow header({501});
    FakeRow request({562, 563});
    const QList<SignatureLock::Row> rows = {
        {SignatureLock::shipToRow, shipTo.cell.get()},
        {SignatureLock::newLineItemRow, newLine.cell.get()},
        {SignatureLock::instructionsRow, instructions.cell.get()},
        {SignatureLock::carrierRow, carrier.cell.get()},
        {SignatureLock::repeatOrderRow, repeat.cell.get()},
        {SignatureLock::signatureRequestHeaderRow, header.cell.get()},
        {SignatureLock::signatureRequestRow, request.cell.get()},
    };
    SignatureLock::Options options;
    SignatureLock::preventUserEdit(true, rows, options);
    QVERIFY(!shipTo.at(2)->isEnabled());
    // isHidden is read instead of isVisible, which is false for every child here because the cells
    // are not shown.
    QVERIFY(shipTo.at(2)->isHidden());
    QVERIFY(!newLine.at(2)->isEnabled());
    QVERIFY(!newLine.at(2)->isHidden());
    QVERIFY(!instructions.at(1002)->isEnabled());
    QVERIFY(!carrier.at(231)->isEnabled() && !carrier.at(232)->isEnabled());
    QVERIFY(!repeat.at(601)->isEnabled() && !repeat.at(604)->isEnabled());
    QVERIFY(header.at(501)->isHidden());
    QVERIFY(!request.at(562)->isHidden()); // shown until the signature is accepted
    options.accepted = true;
    SignatureLock::preventUserEdit(true, rows, options);
    QVERIFY(request.at(562)->isHidden() && request.at(563)->isHidden());

    // Options still say accepted, and unlocking brings the request controls back all the same.
    SignatureLock::preventUserEdit(false, rows, options);
    QVERIFY(shipTo.at(2)->isEnabled());
    QVERIFY(!shipTo.at(2)->isHidden());
    QVERIFY(newLine.at(2)->isEnabled());
    QVERIFY(instructions.at(1002)->isEnabled());
    QVERIFY(carrier.at(231)->isEnabled());
    QVERIFY(repeat.at(604)->isEnabled());
    QVERIFY(!header.at(501)->isHidden());
    QVERIFY(!request.at(563)->isHidden());
}

void TestSignatureLock::acceptedLock_data()
{
    // Column names and types must match the QFETCH calls. A row with the request on but no request
    // rows would fail: the request cell would then stay out of the list.
    QTest::addColumn<bool>("withRequestRows");
    QTest::addColumn<bool>("requestOn");
    QTest::addColumn<QString>("client");
    QTest::addColumn<bool>("instructionsEnabled");
    QTest::newRow("disbursement with the SMS option: no request rows")
        << false << false << u"demo"_s << false;
    QTest::newRow("request rows, request off") << true << false << u"demo"_s << false;
    QTest::newRow("request on") << true << true << u"demo"_s << false;
    QTest::newRow("client whose instructions stay") << true << false << u"FENWICK"_s << true;
}

void TestSignatureLock::acceptedLock()
{
    QFETCH(bool, withRequestRows);
    QFETCH(bool, requestOn);
    QFETCH(QString, client);
    QFETCH(bool, instructionsEnabled);
    FakeRow shipTo({2});
    FakeRow newLine({2});
    FakeRow instructions({1002});
    FakeRow notification({401});
    FakeRow signature({771, 772, 773});
    FakeRow header({501});
    FakeRow request({502, 503, 504, 505, 506, 507});
    QList<SignatureLock::Row> rows = {
        {SignatureLock::shipToRow, shipTo.cell.get()},
        {SignatureLock::newLineItemRow, newLine.cell.get()},
        {SignatureLock::instructionsRow, instructions.cell.get()},
        {SignatureLock::shippingNotificationRow, notification.cell.get()},
    };
    // The same signature row sits at index 5 after the header or at index 4 without it, which
    // shows that position does not matter.
    if (withRequestRows) {
        rows.append({SignatureLock::signatureRequestHeaderRow, header.cell.get()});
        rows.append({requestOn ? SignatureLock::signatureRequestRow : SignatureLock::signatureRow,
                     requestOn ? request.cell.get() : signature.cell.get()});
    } else {
        rows.append({SignatureLock::signatureRow, signature.cell.get()});
    }
    SignatureLock::Options options;
    options.signatureRequestEnabled = requestOn;
    options.clientName = client;
    options.accepted = true;
    SignatureLock::sigModePrevent(rows, options);
    QVERIFY(shipTo.at(2)->isHidden() && !shipTo.at(2)->isEnabled());
    // Stricter than preventUserEdit, which disables this control but leaves it in view.
    QVERIFY(newLine.at(2)->isHidden() && !newLine.at(2)->isEnabled());
    QCOMPARE(instructions.at(1002)->isEnabled(), instructionsEnabled);
    QVERIFY(!notification.at(401)->isEnabled());
    if (requestOn) {
        QVERIFY(request.at(502)->isHidden() && !request.at(502)->isEnabled());
        // Within one request row the lock differs by tag: 502 goes out of view, 503 stays in view
        // but disabled.
        QVERIFY(!request.at(503)->isEnabled() && !request.at(503)->isHidden());
        QVERIFY(!request.at(507)->isEnabled());
    } else {
        // The signature row is found by what it is, wherever the options put it.
        for (const int tag : {771, 772, 773})
            QVERIFY(!signature.at(tag)->isEnabled());
    }
    // Without request rows the header cell was not handed over, so there is nothing to check on
    // it.
    if (withRequestRows)
        QVERIFY(header.at(501)->isHidden() && !header.at(501)->isEnabled());
}

QTEST_MAIN(TestSignatureLock)
#include "tst_SignatureLock.moc"
