/*
 * Attaches a value of a different type to each of three widgets and reads them back, to show that
 * a value belongs to the one object it was set on.
 */
#include "app/PropertyAttachment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

class tst_PropertyAttachment : public QObject
{
    Q_OBJECT
private slots:
    void keptApart();
};

void tst_PropertyAttachment::keptApart()
{
    QPushButton button;
    QLineEdit field;
    QTextEdit view;
    PropertyAttachment::setProperty(&button, QVariant::fromValue(QList<int>{0, 7}));
    // Asked while only the button has a value: an object without one gives an invalid QVariant.
    QVERIFY(!PropertyAttachment::property(&field).isValid());
    QVERIFY(!PropertyAttachment::property(&view).isValid());
    PropertyAttachment::setProperty(&field, QStringLiteral("field"));
    PropertyAttachment::setProperty(&view, 42);
    QCOMPARE(PropertyAttachment::property(&button).value<QList<int>>(), (QList<int>{0, 7}));
    QCOMPARE(PropertyAttachment::property(&field).toString(), QStringLiteral("field"));
    QCOMPARE(PropertyAttachment::property(&view).toInt(), 42);
}

QTEST_MAIN(tst_PropertyAttachment)
#include "tst_PropertyAttachment.moc"
