#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The platform's search bar: typing only changes the text, the Search key, scope taps and
// Cancel are signalled; editing begins with a tap and not with the window's activation.
class tst_SearchBar : public QObject
{
    Q_OBJECT
private slots:
    void typingSearchScopeCancel();
    void editingBeginsWithATap();
};

void tst_SearchBar::typingSearchScopeCancel()
{
    SearchBar bar;
    bar.setScopeButtonTitles({u"All"_s, u"Name"_s, u"Phone"_s});
    bar.setShowsScopeBar(true);
    bar.setShowsCancelButton(true);
    bar.show();
    QSignalSpy changed(&bar, &SearchBar::textDidChange);
    QSignalSpy searched(&bar, &SearchBar::searchButtonClicked);
    QSignalSpy scoped(&bar, &SearchBar::selectedScopeButtonIndexDidChange);
    QSignalSpy cancelled(&bar, &SearchBar::cancelButtonClicked);

    QTest::keyClicks(bar.textField(), u"ab"_s);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(searched.size(), 0);
    QTest::keyClick(bar.textField(), Qt::Key_Return);
    QCOMPARE(searched.size(), 1);
    // Text set by code is no typing.
    bar.setText(u"xyz"_s);
    QCOMPARE(changed.size(), 2);

    bar.setSelectedScopeButtonIndex(2);
    QCOMPARE(scoped.size(), 0);
    QCOMPARE(bar.selectedScopeButtonIndex(), 2);
    for (QToolButton* segment : bar.scopeBar()->findChildren<QToolButton*>()) {
        if (segment->text() == u"Name"_s)
            segment->click();
    }
    QCOMPARE(scoped.size(), 1);
    QCOMPARE(scoped.first().first().toInt(), 1);
    bar.cancelButton()->click();
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(bar.cancelButton()->accessibleName(), u"Cancel"_s);
}

void tst_SearchBar::editingBeginsWithATap()
{
    QWidget window;
    auto* bar = new SearchBar(&window);
    window.show();
    QSignalSpy began(bar, &SearchBar::editingBegan);
    QSignalSpy ended(bar, &SearchBar::editingEnded);
    // Focus that arrives with the window's activation is not a tap.
    QFocusEvent activation(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(bar->textField(), &activation);
    QCOMPARE(began.size(), 0);
    QVERIFY(!bar->isEditing());
    // A tap into the field.
    QTest::mouseClick(bar->textField(), Qt::LeftButton);
    QCOMPARE(began.size(), 1);
    QVERIFY(bar->isEditing());
    // Another window in front leaves editing as it is.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(bar->textField(), &away);
    QCOMPARE(ended.size(), 0);
    bar->endEditing();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!bar->isEditing());
    bar->beginEditing();
    QCOMPARE(began.size(), 2);
}

QTEST_MAIN(tst_SearchBar)
#include "tst_SearchBar.moc"
