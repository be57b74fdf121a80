#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AccessibleTree.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// What a screen reader is told of the platform's widgets, read once: texts without the blanks
// a layout puts around them, captions with their values, one focused element at a time, and
// nothing said twice.
class tst_Accessibility : public QObject
{
    Q_OBJECT
private slots:
    // As the window does before anything in it is read.
    void initTestCase() { Accessibility::install(); }
    void labelsReadWithoutSurroundingBlanks_data();
    void labelsReadWithoutSurroundingBlanks();
    void captionLabelsItsValue();
    void widgetRowReadsCaptionsWithTheirValues();
    void onlyTheFocusedElementReportsTheFocus();
    void barButtonsAreNotDescribedByTheirName();
    void scrollAreaChildrenByPlace_data();
    void scrollAreaChildrenByPlace();
};

void tst_Accessibility::labelsReadWithoutSurroundingBlanks_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");
    QTest::newRow("a value laid out after a blank") << u" 5 day(s)"_s << u"5 day(s)"_s;
    QTest::newRow("a blank placeholder") << u" "_s << QString();
    QTest::newRow("blanks and a line end after") << u"Fax:  \n"_s << u"Fax:"_s;
    QTest::newRow("inner blanks stay") << u"LAST  HCP UPDATE"_s << u"LAST  HCP UPDATE"_s;
    QTest::newRow("rich text as plain") << u"<b> Bold </b>"_s << u"Bold"_s;
}

void tst_Accessibility::labelsReadWithoutSurroundingBlanks()
{
    QFETCH(QString, shown);
    QFETCH(QString, read);
    QWidget screen;
    auto* label = new QLabel(shown, &screen);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(element->role(), QAccessible::StaticText);
    QCOMPARE(element->text(QAccessible::Name), read);
    // So does a name given to the label.
    label->setAccessibleName(u" "_s + read + u"\t"_s);
    QCOMPARE(element->text(QAccessible::Name), read);
}

void tst_Accessibility::captionLabelsItsValue()
{
    QWidget card;
    auto* caption = new QLabel(u"LAST HCP UPDATE"_s, &card);
    auto* value = new QLabel(u"2026-12-18 10:00:00"_s, &card);
    caption->setBuddy(value);
    QAccessibleInterface* captionElement = QAccessible::queryAccessibleInterface(caption);
    QAccessibleInterface* valueElement = QAccessible::queryAccessibleInterface(value);
    const auto labels = valueElement->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first, captionElement);
    const auto labelled = captionElement->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first, valueElement);
}

void tst_Accessibility::widgetRowReadsCaptionsWithTheirValues()
{
    // Two columns, each a caption above its value: read in reading order alone, the captions
    // would come first and the values after them.
    TableViewCell row;
    row.resize(600, 60);
    const QStringList texts{u"Ref.#"_s, u"9000000027"_s, u"Status"_s, u"OnHold"_s};
    QList<QLabel*> labels;
    for (int i = 0; i < texts.size(); ++i) {
        labels.append(new QLabel(texts.at(i), &row));
        labels.last()->setGeometry((i / 2) * 300, (i % 2) * 30, 280, 24);
    }
    labels.at(0)->setBuddy(labels.at(1));
    labels.at(2)->setBuddy(labels.at(3));
    row.show();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&row);
    QCOMPARE(element->text(QAccessible::Name), u"Ref.#, 9000000027, Status, OnHold"_s);
    // A value whose caption is hidden reads in its own place.
    labels.at(0)->hide();
    QCOMPARE(element->text(QAccessible::Name), u"Status, OnHold, 9000000027"_s);
}

void tst_Accessibility::onlyTheFocusedElementReportsTheFocus()
{
    Window window;
    auto* root = new ViewController();
    root->setAccessibleName(u"HCP Details"_s);
    auto* layout = new QVBoxLayout(root);
    auto* scroll = new QScrollArea(root);
    scroll->setAccessibleName(u"HCP Details"_s);
    auto* content = new QWidget();
    new QLabel(u"First Name: Grace"_s, content);
    scroll->setWidget(content);
    layout->addWidget(scroll);
    window.setRootViewController(root);
    window.show();
    QTRY_VERIFY(root->isAppeared());
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    scroll->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), scroll);
    // The scroll area, not its viewport as well, which passes its focus on to it.
    QStringList focused;
    for (QAccessibleInterface* element :
         AccessibleTree::focused(QAccessible::queryAccessibleInterface(&window)))
        focused.append(element->role() == QAccessible::Window ? u"(window)"_s
                                                              : AccessibleTree::name(element));
    QCOMPARE(focused, QStringList{u"HCP Details"_s});
}

void tst_Accessibility::barButtonsAreNotDescribedByTheirName()
{
    Window window;
    auto* form = new ViewController();
    form->navigationItem()->setTitle(u"Sample Request"_s);
    auto* done = new QAction(u"Done"_s, form);
    form->navigationItem()->setRightActions({done});
    auto* navigation = new NavigationController(form);
    window.setRootViewController(navigation);
    window.show();
    QTRY_VERIFY(navigation->isAppeared());
    const auto barButton = [navigation] {
        for (auto* button : navigation->navigationBar()->findChildren<QToolButton*>()) {
            if (button->defaultAction() != nullptr && button->isVisible())
                return button;
        }
        return static_cast<QToolButton*>(nullptr);
    };
    QVERIFY(barButton() != nullptr);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(barButton());
    QCOMPARE(element->text(QAccessible::Name), u"Done"_s);
    QCOMPARE(element->text(QAccessible::Description), QString());
    // Nor after the action changes (a title, the enabled state).
    done->setEnabled(false);
    done->setText(u"Finish"_s);
    QCOMPARE(element->text(QAccessible::Description), QString());
}

void tst_Accessibility::scrollAreaChildrenByPlace_data()
{
    // A screen reader asks for children by places it counted before the tree changed.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("children"); // the viewport, and the vertical bar's container
    QTest::newRow("content taller than the area") << QSize(300, 200) << 2;
    QTest::newRow("content that fits") << QSize(300, 900) << 1;
}

void tst_Accessibility::scrollAreaChildrenByPlace()
{
    QFETCH(QSize, size);
    QFETCH(int, children);
    QScrollArea area;
    auto* content = new QWidget();
    content->setFixedSize(280, 600);
    area.setWidget(content);
    area.resize(size);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&area);
    QCOMPARE(element->childCount(), children);
    QCOMPARE(element->child(0), QAccessible::queryAccessibleInterface(area.viewport()));
    QCOMPARE(element->indexOfChild(element->child(0)), 0);
    // A place past the end, or before the start, holds nothing.
    for (const int stale : {children, children + 1, 40, -1})
        QCOMPARE(element->child(stale), nullptr);
}

QTEST_MAIN(tst_Accessibility)
#include "tst_Accessibility.moc"
