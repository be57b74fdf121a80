/*
 * Runs the additional details screen inside a started application with three sample HCPs. Each
 * test starts from a fresh sandbox and harness, and open() goes through the HCP tab and the detail
 * screen to reach the screen under test. The row test reads the cells back as text, the layout
 * test asks the static section functions directly, and the last test triggers the Return action
 * and checks which screen is on top. The harness must be started and the samples inserted before
 * open() can find an HCP.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "hcp/HcpAdditionalDetails.h"
#include "hcp/HcpDetailCell.h"
#include "hcp/HcpDetailController.h"
#include "hcp/HcpListViewController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "support/ApplicationHarness.h"
#include "support/HcpSession.h"
#include "support/SampleHcps.h"
#include "support/TestSandbox.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The HCP's additional details: which slot of the information array each row shows, the blank
// of a missing value, the section titles, and the way back to the detail screen.
class tst_HcpAdditionalDetails : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rows_data();
    void rows();
    void layout();
    void returnGoesBackToTheDetail();

private:
    HcpAdditionalDetails* open(const QString& shipToAddressId);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
    // Not owned here. Set by open() so that a test can compare the screen it returns to with the
    // one it left.
    HcpDetailController* m_detail = nullptr;
};

void tst_HcpAdditionalDetails::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // The settings and the language are in place before the harness is built, so start-up already
    // runs with them. They follow the sandbox, which has to exist first.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    // The expected labels and titles are English, so the language is fixed rather than taken from
    // the machine.
    Localization::setPreferredLanguages({u"en"_s});
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
    QVERIFY(SampleHcps::insertAll(*m_harness->app()->managedObjectContext(), 3));
}

void tst_HcpAdditionalDetails::cleanup()
{
    // Cleared before the harness goes, so the pointer does not outlive the screens of the
    // application it came from.
    m_detail = nullptr;
    m_harness.reset();
    m_sandbox.reset();
    // The preferred languages are static state that outlasts the harness. layout() switches them
    // to French, so they are emptied here after each test.
    Localization::setPreferredLanguages({});
}

// Returns null if the detail screen does not open, if the tap reports failure, or if the screen
// then on top is of another type. Callers check for null before using the result.
HcpAdditionalDetails* tst_HcpAdditionalDetails::open(const QString& shipToAddressId)
{
    m_detail = HcpSession::openDetail(HcpSession::showHcpTab(*m_harness), shipToAddressId);
    if (m_detail == nullptr || !m_detail->additionalDetailsTapped())
        return nullptr;
    // Lets pending events run before the top of the tab is read, so that the new screen is the one
    // found.
    QCoreApplication::processEvents();
    return qobject_cast<HcpAdditionalDetails*>(HcpSession::topOfHcpTab(*m_harness));
}

void tst_HcpAdditionalDetails::rows_data()
{
    QTest::addColumn<QString>("hcp");
    QTest::addColumn<QStringList>("shown"); // "label value" of every row, in order
    // Even this full record has an empty third address line. Its value shows as one space, and
    // rows() puts another between label and value, hence the two spaces after "Address 3:".
    QTest::newRow("every value") << u"1001"_s
                                 << QStringList{u"Address Type: Primary"_s,
                                                u"Facility Name: Clinique du Plateau"_s,
                                                u"Address 1: 4200 rue Saint-Denis"_s,
                                                u"Address 2: Bureau 300"_s,
                                                u"Address 3:  "_s,
                                                u"Province: QC"_s,
                                                u"City: Montréal"_s,
                                                u"Postal: H2X 3K8"_s,
                                                u"Email: h.belanger@example.org"_s,
                                                u"Telephone: 514-555-0147"_s,
                                                u"Extension: 204"_s,
                                                u"Fax: 514-555-0148"_s};
    // Missing values show one blank.
    QTest::newRow("no values") << u"3003"_s
                               << QStringList{u"Address Type: Primary"_s,
                                              u"Facility Name:  "_s,
                                              u"Address 1:  "_s,
                                              u"Address 2:  "_s,
                                              u"Address 3:  "_s,
                                              u"Province:  "_s,
                                              u"City:  "_s,
                                              u"Postal:  "_s,
                                              u"Email:  "_s,
                                              u"Telephone:  "_s,
                                              u"Extension:  "_s,
                                              u"Fax:  "_s};
}

void tst_HcpAdditionalDetails::rows()
{
    QFETCH(QString, hcp);
    HcpAdditionalDetails* details = open(hcp);
    QVERIFY(details != nullptr);
    QStringList shown;
    // Walks the sections in order, giving 1 + 7 + 4 = 12 strings to match the twelve in each data
    // row. A missing, extra or swapped row therefore fails the comparison.
    for (int section = 0; section < details->numberOfSections(); ++section) {
        for (int row = 0; row < details->numberOfRowsInSection(section); ++row) {
            HcpDetailCell* cell = details->cellAt(section, row);
            QVERIFY(cell != nullptr);
            // The colon belongs to the label's own text; only the space is added here.
            shown.append(cell->textLabel()->text() + u' ' + cell->detailTextLabel()->text());
        }
    }
    QTEST(shown, "shown");
}

void tst_HcpAdditionalDetails::layout()
{
    QCOMPARE(HcpAdditionalDetails::numberOfSections(), 3);
    QCOMPARE(HcpAdditionalDetails::numberOfRowsInSection(0), 1);
    QCOMPARE(HcpAdditionalDetails::numberOfRowsInSection(1), 7);
    QCOMPARE(HcpAdditionalDetails::numberOfRowsInSection(2), 4);
    // Sections run from 0 to 2, so 3 is the first index past the end and must give no rows rather
    // than fail.
    QCOMPARE(HcpAdditionalDetails::numberOfRowsInSection(3), 0);
    QCOMPARE(HcpAdditionalDetails::titleForHeaderInSection(0), QString());
    QCOMPARE(HcpAdditionalDetails::titleForHeaderInSection(1), u"Details"_s);
    QCOMPARE(HcpAdditionalDetails::titleForHeaderInSection(2), u"Communication"_s);
    // The title is looked up on each call, so the change of language shows at once, without a
    // restart or an open screen.
    Localization::setPreferredLanguages({u"fr-CA"_s});
    QCOMPARE(HcpAdditionalDetails::titleForHeaderInSection(1), u"Détails"_s);
}

void tst_HcpAdditionalDetails::returnGoesBackToTheDetail()
{
    HcpAdditionalDetails* details = open(u"1001"_s);
    QVERIFY(details != nullptr);
    QCOMPARE(details->navigationItem()->title(), u"HCP Additional Details"_s);
    QVERIFY(m_harness->tabs()->isTabBarHidden());
    const QList<QAction*> left = details->navigationItem()->leftActions();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first()->text(), u"Return"_s);
    left.first()->trigger();
    QCoreApplication::processEvents();
    // Compares pointers: Return must uncover the same detail screen that open() stored, not build
    // a new one for the same HCP.
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness), m_detail);
    // The detail screen it returns to keeps the bar hidden.
    QVERIFY(m_harness->tabs()->isTabBarHidden());
}

QTEST_MAIN(tst_HcpAdditionalDetails)
#include "tst_HcpAdditionalDetails.moc"
