#include "platform/ui/StatusOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AccessibleTree.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The status overlay as a screen reader or a test robot meets it: one status element in the
// window, named by the status already as it appears, busy while in progress, renamed by the
// status that replaces it, gone once the overlay has gone.
class tst_StatusOverlay : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void statusReadsAsItAppears_data();
    void statusReadsAsItAppears();
    void nextStatusReplacesTheReadOne();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAccessibleInterface* windowInterface() const { return AccessibleTree::of(m_window.get()); }

    std::unique_ptr<Window> m_window;
    // What the overlay told as it appeared (the moment the platform hears that it shows).
    struct Appearance
    {
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        bool busy = false;
    };
    QList<Appearance> m_appearances;
};

void tst_StatusOverlay::init()
{
    m_window = std::make_unique<Window>();
    auto* root = new ViewController();
    m_window->setRootViewController(root);
    m_window->show();
    QTRY_VERIFY(root->isAppeared());
    m_appearances.clear();
    qApp->installEventFilter(this);
}

void tst_StatusOverlay::cleanup()
{
    qApp->removeEventFilter(this);
    StatusOverlay::dismiss();
    m_window.reset();
}

bool tst_StatusOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->objectName() == "statusOverlay"_L1) {
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
        if (shown != nullptr)
            m_appearances.append(
                {shown->role(), shown->text(QAccessible::Name), bool(shown->state().busy)});
    }
    return QObject::eventFilter(watched, event);
}

void tst_StatusOverlay::statusReadsAsItAppears_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("busy");
    using Kind = StatusOverlay::Kind;
    QTest::newRow("in progress") << int(Kind::Progress) << u"Loading Usage..."_s
                                 << u"Loading Usage..."_s << true;
    QTest::newRow("in progress, no text")
        << int(Kind::Progress) << QString() << u"Working"_s << true;
    QTest::newRow("success") << int(Kind::Success) << u"Loading Complete!"_s
                             << u"Loading Complete!"_s << false;
    QTest::newRow("error") << int(Kind::Error) << u"Connection failed"_s << u"Connection failed"_s
                           << false;
    QTest::newRow("information") << int(Kind::Info) << u"No Records Found!"_s
                                 << u"No Records Found!"_s << false;
}

void tst_StatusOverlay::statusReadsAsItAppears()
{
    QFETCH(int, kind);
    QFETCH(QString, status);
    QFETCH(QString, read);
    QFETCH(bool, busy);
    switch (StatusOverlay::Kind(kind)) {
    case StatusOverlay::Kind::Success:
        StatusOverlay::showSuccessWithStatus(status);
        break;
    case StatusOverlay::Kind::Error:
        StatusOverlay::showErrorWithStatus(status);
        break;
    case StatusOverlay::Kind::Info:
        StatusOverlay::showInfoWithStatus(status);
        break;
    default:
        StatusOverlay::showWithStatus(status);
        break;
    }

    // Named already when the platform is told it shows, with no turn of the event loop between
    // (a report's call may block the main thread right after).
    QCOMPARE(m_appearances.size(), 1);
    QCOMPARE(m_appearances.first().role, QAccessible::StatusBar);
    QCOMPARE(m_appearances.first().name, read);
    QCOMPARE(m_appearances.first().busy, busy);

    // In the window's tree: one status, and its text read once (the card, the mark and the
    // label are not read apart).
    const QList<QAccessibleInterface*> statuses =
        AccessibleTree::shownWithRole(windowInterface(), QAccessible::StatusBar);
    QCOMPARE(statuses.size(), 1);
    QCOMPARE(AccessibleTree::name(statuses.first()), read);
    QVERIFY(!statuses.first()->state().disabled);
    QCOMPARE(AccessibleTree::shownNamed(windowInterface(), read).size(), 1);
    QVERIFY(AccessibleTree::shownNamed(windowInterface(), u"…"_s).isEmpty());
}

void tst_StatusOverlay::nextStatusReplacesTheReadOne()
{
    const auto readStatus = [this] {
        const QList<QAccessibleInterface*> statuses =
            AccessibleTree::shownWithRole(windowInterface(), QAccessible::StatusBar);
        return statuses.size() == 1 ? statuses.first() : nullptr;
    };
    StatusOverlay::showWithStatus(u"Loading Usage..."_s);
    StatusOverlay::showWithStatus(u"Completing Process..."_s);
    QCOMPARE(AccessibleTree::name(readStatus()), u"Completing Process..."_s);
    QVERIFY(readStatus()->state().busy);
    StatusOverlay::showSuccessWithStatus(u"Loading Complete!"_s);
    QCOMPARE(AccessibleTree::name(readStatus()), u"Loading Complete!"_s);
    QVERIFY(!readStatus()->state().busy);

    // Once the mark has gone, nothing reads a status; the next one appears named again.
    QTRY_VERIFY_WITH_TIMEOUT(!StatusOverlay::isVisible(), StatusOverlay::markDurationMs + 2000);
    QVERIFY(AccessibleTree::shownWithRole(windowInterface(), QAccessible::StatusBar).isEmpty());
    QVERIFY(AccessibleTree::shownNamed(windowInterface(), u"Loading Complete!"_s).isEmpty());
    StatusOverlay::showWithStatus(u"Loading Team..."_s);
    QCOMPARE(m_appearances.size(), 2);
    QCOMPARE(m_appearances.last().name, u"Loading Team..."_s);
    QCOMPARE(AccessibleTree::name(readStatus()), u"Loading Team..."_s);
}

QTEST_MAIN(tst_StatusOverlay)
#include "tst_StatusOverlay.moc"
