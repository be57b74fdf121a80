#include "hcp/HcpDetailController.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpListViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "store/HealthCareProfessional.h"
#include "support/AccessibleTree.h"
#include "support/DevServerProcess.h"
#include "support/HcpSession.h"
#include "support/SignedInApplication.h"
#include "support/SyncSession.h"
#include "sync/SyncViewController_iPad.h"

#include <QAccessible>
#include <QHash>
#include <QListView>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The HCPs tab over the accessibility interface with the development back end's demo data
// loaded: an HCP with two ship-to addresses has two rows that read differently, and pressing
// either opens the detail of that address.
class tst_HcpListViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rowsOfOneHcpReadApart();

private:
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<SignedInApplication> m_app;
    HcpListViewController* m_list = nullptr;
};

void tst_HcpListViewController::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<SignedInApplication>(*m_server);
    QVERIFY(m_app->start());
    SyncViewController_iPad* sync = SyncSession::showSyncTab(m_app->harness());
    AlertPresenter::instance().reset(); // the first-load prompt
    QVERIFY(SyncSession::reload(sync));
    AlertPresenter::instance().reset();
    m_list = HcpSession::showHcpTab(m_app->harness());
    QVERIFY(m_list != nullptr);
}

void tst_HcpListViewController::cleanupTestCase()
{
    m_list = nullptr;
    m_app.reset();
    Localization::setPreferredLanguages({});
}

void tst_HcpListViewController::rowsOfOneHcpReadApart()
{
    QAccessibleInterface* list = AccessibleTree::of(m_list->tableView());
    QVERIFY(list != nullptr);
    QVERIFY(list->childCount() > 20);
    // The HCP's name is what the list shows first; rows of the same name are its addresses.
    QHash<QString, QList<int>> rowsByName;
    QSet<QString> readings;
    int pressable = 0;
    for (int row = 0; row < list->childCount(); ++row) {
        const HealthCareProfessional hcp = m_list->model()->hcpAt(row);
        QAccessibleInterface* element = list->child(row);
        QVERIFY(element != nullptr);
        // A section's header is a heading, an HCP's row a list item that can be pressed.
        QCOMPARE(element->role(), hcp.isNull() ? QAccessible::Heading : QAccessible::ListItem);
        QCOMPARE(AccessibleTree::canPress(element), !hcp.isNull());
        if (hcp.isNull())
            continue;
        ++pressable;
        const QString name = element->text(QAccessible::Name);
        const QString title = (hcp.lastname() + u", "_s + hcp.firstname()).toUpper();
        QVERIFY2(name.startsWith(title + u", "_s), qPrintable(name));
        QVERIFY2(name.contains(hcp.city()) && name.contains(hcp.postal()), qPrintable(name));
        rowsByName[title].append(row);
        readings.insert(name);
    }
    // No two rows read the same, not even two addresses of one HCP.
    QCOMPARE(readings.size(), pressable);
    int twice = -1;
    for (auto it = rowsByName.cbegin(); it != rowsByName.cend() && twice < 0; ++it) {
        if (it->size() >= 2)
            twice = it->at(1);
    }
    QVERIFY2(twice >= 0, "the demo data has an HCP with two addresses");

    // Its second row, pressed, opens the detail of that address.
    const QString address = m_list->model()->hcpAt(twice).shiptoaddressid();
    QVERIFY(AccessibleTree::press(list->child(twice)));
    QCoreApplication::processEvents();
    auto* detail = qobject_cast<HcpDetailController*>(HcpSession::topOfHcpTab(m_app->harness()));
    QVERIFY(detail != nullptr);
    QCOMPARE(detail->moDATAHCP.shiptoaddressid(), address);
}

QTEST_MAIN(tst_HcpListViewController)
#include "tst_HcpListViewController.moc"
