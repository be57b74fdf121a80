#include "platform/ui/MessageBar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AccessibleTree.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The message bar as a screen reader or a test robot meets it: one notification in the window,
// named by what it says already as it appears (so the platform's show event carries it), read
// once, and dismissed by its press as by a tap.
class tst_MessageBar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void barReadsAsItAppears_data();
    void barReadsAsItAppears();
    void pressDismissesAsATapDoes_data();
    void pressDismissesAsATapDoes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAccessibleInterface* windowInterface() const { return AccessibleTree::of(m_window.get()); }
    QList<QAccessibleInterface*> notifications() const
    {
        return AccessibleTree::shownWithRole(windowInterface(), QAccessible::Notification);
    }

    std::unique_ptr<Window> m_window;
    // What the bar told as it appeared (the moment the platform hears that it shows).
    struct Appearance
    {
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
    };
    QList<Appearance> m_appearances;
};

void tst_MessageBar::init()
{
    m_window = std::make_unique<Window>();
    auto* root = new ViewController();
    m_window->setRootViewController(root);
    m_window->show();
    QTRY_VERIFY(root->isAppeared());
    m_appearances.clear();
    qApp->installEventFilter(this);
}

void tst_MessageBar::cleanup()
{
    qApp->removeEventFilter(this);
    MessageBar::dismiss();
    m_window.reset();
}

bool tst_MessageBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->objectName() == "messageBar"_L1) {
        if (QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched))
            m_appearances.append({shown->role(), shown->text(QAccessible::Name)});
    }
    return QObject::eventFilter(watched, event);
}

void tst_MessageBar::barReadsAsItAppears_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("read");
    QTest::newRow("error") << u"Error"_s << u"Not valid Email for Shipping Notification"_s
                           << int(MessageBar::Type::Error)
                           << u"Error, Not valid Email for Shipping Notification"_s;
    QTest::newRow("success, no subtitle")
        << u"Success"_s << QString() << int(MessageBar::Type::Success) << u"Success"_s;
    QTest::newRow("warning") << u"Warning"_s << u"Saved offline"_s << int(MessageBar::Type::Warning)
                             << u"Warning, Saved offline"_s;
    // The blanks inside the text are read as they show.
    QTest::newRow("two blanks between sentences")
        << u"Error"_s << u"Server could not be contacted.  Order has been saved…"_s
        << int(MessageBar::Type::Error)
        << u"Error, Server could not be contacted.  Order has been saved…"_s;
}

void tst_MessageBar::barReadsAsItAppears()
{
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(int, type);
    QFETCH(QString, read);
    MessageBar::show(title, subtitle, MessageBar::Type(type));

    QCOMPARE(m_appearances.size(), 1);
    QCOMPARE(m_appearances.first().role, QAccessible::Notification);
    QCOMPARE(m_appearances.first().name, read);
    // In the window's tree: one notification, its text read once (its labels are its look).
    QCOMPARE(notifications().size(), 1);
    QCOMPARE(AccessibleTree::name(notifications().first()), read);
    QCOMPARE(AccessibleTree::shownNamed(windowInterface(), title).size(), read == title ? 1 : 0);
    // What it reads is what its labels show.
    QStringList shown;
    for (const QLabel* label :
         m_window->findChild<QWidget*>(u"messageBar"_s)->findChildren<QLabel*>())
        shown.append(label->text());
    QCOMPARE(shown.join(u", "_s), read);

    // The next message takes its place at once: still one, reading the new text.
    MessageBar::show(u"Success"_s, u"Order 12 has been successfully submitted"_s,
                     MessageBar::Type::Success);
    QCOMPARE(notifications().size(), 1);
    QCOMPARE(AccessibleTree::name(notifications().first()),
             u"Success, Order 12 has been successfully submitted"_s);
}

void tst_MessageBar::pressDismissesAsATapDoes_data()
{
    QTest::addColumn<bool>("screenReader");
    QTest::newRow("a tap") << false;
    QTest::newRow("the press") << true;
}

void tst_MessageBar::pressDismissesAsATapDoes()
{
    QFETCH(bool, screenReader);
    MessageBar::show(u"Error"_s, u"Action not completed"_s, MessageBar::Type::Error);
    QCOMPARE(notifications().size(), 1);
    QAccessibleInterface* bar = notifications().first();
    if (screenReader) {
        QVERIFY(AccessibleTree::press(bar));
    } else {
        auto* view = qobject_cast<QWidget*>(bar->object());
        QVERIFY(view != nullptr);
        QTest::mousePress(view, Qt::LeftButton);
    }
    QVERIFY(!MessageBar::isVisible());
    QVERIFY(notifications().isEmpty());
}

QTEST_MAIN(tst_MessageBar)
#include "tst_MessageBar.moc"
