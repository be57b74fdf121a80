/*
 * Sends mouse, key and input-method events to a text-entry view and checks the text it holds and
 * whether it paints anything. A fresh view inside a window of its own is built before a test or
 * data row and taken down afterwards. The typing test must click first, because the view takes
 * keys once it has focus; the paste test calls insertText() and deleteBackward() directly and
 * needs no focus. Deletion is checked by whole visible characters, not by UTF-16 units.
 */
#include "controls/TextInputDialog_iPad.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
void commit(QWidget* view, const QString& text)
{
    // The event carries committed text and no text still being composed. sendEvent() delivers it
    // before returning, so a caller can check the view at once.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(view, &event);
}

// Whether anything but the background was drawn.
bool drewSomething(QWidget* view)
{
    // Takes the bottom right pixel as the background, which works as long as no text reaches that
    // corner. The first pixel that differs settles the answer.
    const QImage image = view->grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}
} // namespace

class tst_TextInputDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pressAsksForTheDecimalPad();
    void typing_data();
    void typing();
    void pastedTextIsDrawn_data();
    void pastedTextIsDrawn();

private:
    // The view is both a child of m_window and owned by its own pointer. It has to be destroyed
    // before the window, which would otherwise delete it as a child and leave m_view to delete it
    // again; the declaration order gives the same sequence as cleanup().
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TextInputDialog_iPad> m_view;
};

void tst_TextInputDialog::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // In a window of its own, as a layout would place it.
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 80);
    m_view = std::make_unique<TextInputDialog_iPad>(m_window.get());
    m_view->setGeometry(20, 20, 240, 40);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Key focus goes to a widget of the active window, so the later waits on hasFocus() depend on
    // this.
    QApplication::setActiveWindow(m_window.get());
}

void tst_TextInputDialog::cleanup()
{
    m_view.reset();
    m_window.reset();
    m_sandbox.reset();
}

void tst_TextInputDialog::pressAsksForTheDecimalPad()
{
    QVERIFY(m_view->textToDisplay().isEmpty());
    // True although the text is empty: hasText() does not report the content here.
    QVERIFY(m_view->hasText());
    QVERIFY(m_view->canBecomeFirstResponder());
    QVERIFY(!m_view->hasFocus());
    QTest::mouseClick(m_view.get(), Qt::LeftButton);
    QTRY_VERIFY(m_view->hasFocus());
    QCOMPARE(m_view->keyboardType(), Qt::ImhFormattedNumbersOnly);
    QCOMPARE(m_view->inputMethodQuery(Qt::ImHints).toInt(), int(Qt::ImhFormattedNumbersOnly));
    QVERIFY(m_view->inputMethodQuery(Qt::ImEnabled).toBool());
    QVERIFY(m_view->testAttribute(Qt::WA_InputMethodEnabled));
}

// Steps: "k:<text>" typed as keys, "c:<text>" committed by the input method, "del" Backspace.
void tst_TextInputDialog::typing_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");

    QTest::newRow("1.5") << QStringList{u"k:1.5"_s} << u"1.5"_s;
    QTest::newRow("1.5, delete") << QStringList{u"k:1.5"_s, u"del"_s} << u"1."_s;
    QTest::newRow("delete when empty") << QStringList{u"del"_s, u"del"_s} << QString();
    QTest::newRow("delete everything, then type")
        << QStringList{u"k:12"_s, u"del"_s, u"del"_s, u"del"_s, u"k:3"_s} << u"3"_s;
    QTest::newRow("an input-method commit") << QStringList{u"k:2"_s, u"c:,75"_s} << u"2,75"_s;
    // This emoji is two UTF-16 units; removing just one would leave half a surrogate pair after
    // the 4.
    QTest::newRow("an emoji deleted at once")
        << QStringList{u"k:4"_s, u"c:\U0001F600"_s, u"del"_s} << u"4"_s;
    // Three emoji of two units and two joiners make eight units, yet they show as one character
    // and go with one Backspace.
    QTest::newRow("a family emoji deleted at once")
        << QStringList{u"k:4"_s, u"c:\U0001F468\u200D\U0001F469\u200D\U0001F467"_s, u"del"_s}
        << u"4"_s;
    // The accent is a code point of its own after the e. One delete takes both and leaves the a.
    QTest::newRow("a letter with a combining accent deleted at once")
        << QStringList{u"c:ae\u0301"_s, u"del"_s} << u"a"_s;
    QTest::newRow("a flag deleted at once")
        << QStringList{u"c:\U0001F1E8\U0001F1E6"_s, u"del"_s} << QString();
    QTest::newRow("any character is taken") << QStringList{u"k:a-b"_s} << u"a-b"_s;
}

void tst_TextInputDialog::typing()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);

    QTest::mouseClick(m_view.get(), Qt::LeftButton);
    QTRY_VERIFY(m_view->hasFocus());
    for (const QString& step : steps) {
        if (step == u"del"_s)
            QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        else if (step.startsWith(u"k:"_s))
            QTest::keyClicks(m_view.get(), step.mid(2));
        else
            commit(m_view.get(), step.mid(2));
        // The view still says it has text, so the delete key stays enabled.
        QVERIFY(m_view->hasText());
    }
    QCOMPARE(m_view->textToDisplay(), shown);
    // An empty view must be one even colour even while it has focus, so a drawn cursor or
    // placeholder would fail here.
    QCOMPARE(drewSomething(m_view.get()), !shown.isEmpty());
}

void tst_TextInputDialog::pastedTextIsDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("10,000 characters") << QString(10000, u'7');
    QTest::newRow("line breaks") << u"1\n2\r\n3"_s;
    QTest::newRow("right-to-left") << u"\u05E9\u05DC\u05D5\u05DD 12.5"_s;
    QTest::newRow("emoji") << u"\U0001F600\U0001F1E8\U0001F1E6"_s;
    // The literal's length is known to _s, so the U+0000 in the middle does not end the string: it
    // has five characters.
    QTest::newRow("control characters") << u"\u0001\u0007\u001B\u0000x"_s;
}

void tst_TextInputDialog::pastedTextIsDrawn()
{
    QFETCH(QString, text);
    m_view->insertText(text);
    QCOMPARE(m_view->textToDisplay(), text);
    QVERIFY(drewSomething(m_view.get()));
    m_view->deleteBackward();
    // Shorter and still a prefix: the deletion took something off the end and changed nothing
    // before it.
    QVERIFY(m_view->textToDisplay().size() < text.size());
    QVERIFY(text.startsWith(m_view->textToDisplay()));
}

QTEST_MAIN(tst_TextInputDialog)
#include "tst_TextInputDialog.moc"
