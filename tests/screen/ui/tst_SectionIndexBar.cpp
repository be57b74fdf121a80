/*
 * Checks how a section index turns heights into titles and when it reports a selection. The one
 * test fixes the bar's size so that rows have known bounds, asks for positions directly, then
 * sends a press and two moves while a spy counts the signals. The steps share that spy, so each
 * expected count includes the ones before it.
 */
#include "platform/ui/SectionIndexBar.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// A table's section index: the title under a press, a drag that selects each title once.
class tst_SectionIndexBar : public QObject
{
    Q_OBJECT
private slots:
    void pressAndDrag();
};

void tst_SectionIndexBar::pressAndDrag()
{
    SectionIndexBar index;
    index.setTitles({SectionIndexBar::searchGlyph, u"A"_s, u"B"_s, u"C"_s});
    index.resize(22, 64); // four rows of 16, from the top
    index.show();
    QSignalSpy selected(&index, &SectionIndexBar::positionSelected);
    // Heights outside the bar clamp to the first or last row; 20 falls in row 1, which spans 16 to
    // 31.
    QCOMPARE(index.positionAt(-5), 0);
    QCOMPARE(index.positionAt(20), 1);
    QCOMPARE(index.positionAt(500), 3);
    QTest::mousePress(&index, Qt::LeftButton, {}, QPoint(10, 36));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.last().at(0).toInt(), 2);
    QCOMPARE(selected.last().at(1).toString(), u"B"_s);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 40), QPointF(10, 40), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&index, &move);
    QCOMPARE(selected.size(), 1); // still on B
    QMouseEvent further(QEvent::MouseMove, QPointF(10, 60), QPointF(10, 60), Qt::NoButton,
                        Qt::LeftButton, {});
    QCoreApplication::sendEvent(&index, &further);
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.last().at(1).toString(), u"C"_s);
    // With no titles there is no valid position: the lookup gives -1 and selecting 0 emits
    // nothing.
    index.setTitles({});
    QCOMPARE(index.positionAt(10), -1);
    index.selectPosition(0);
    QCOMPARE(selected.size(), 2);
}

QTEST_MAIN(tst_SectionIndexBar)
#include "tst_SectionIndexBar.moc"
