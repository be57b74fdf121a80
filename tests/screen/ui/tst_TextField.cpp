/*
 * Checks that edits to a text field are offered to a pre-change hook first and applied only if it
 * accepts. A recording hook, installed afresh for each test, logs range and replacement and
 * answers with a flag the tests can flip. The tests then edit by key, clipboard, input method,
 * drop and accessibility interface, and compare the log, the text and the count of editingChanged
 * signals. Text set through setText adds to neither the log nor the count, so tests use it freely
 * to prepare a state.
 */
#include "platform/ui/TextField.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// One call of the hook. Location and length count UTF-16 units, as QString does, and the defaulted
// equality is what lets QCOMPARE compare single changes and whole lists.
struct Change
{
    qsizetype location;
    qsizetype length;
    QString text;
    friend bool operator==(const Change&, const Change&) = default;
};

// Drops arrive only during a drag; the test hands one to the field's own handler.
class DroppableField : public TextField
{
public:
    using TextField::dropEvent;
};

} // namespace

// The data-driven test has a column of this type, and QTest::addColumn needs the type known to the
// meta-object system. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

// Every way the user changes the field's text reaches the pre-change hook as range and
// replacement; a refusal leaves the text alone; the hook may put its own text.
class TestTextField : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changesReachTheHook();
    void refusalKeepsTheText();
    void hookPutsItsOwnText();
    void inputMethodCommit();
    void returnAsksTheReturnHook();
    void dropAndUndo();
    void accessibleEditsReachTheHook_data();
    void accessibleEditsReachTheHook();

private:
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});

    std::unique_ptr<DroppableField> m_field;
    QList<Change> m_changes;
    // The hook's answer, read at each call, so a test can switch from accepting to refusing
    // halfway through.
    bool m_accept = true;
    int m_edited = 0;
};

// Qt Test runs this before each test function and before each data row, so the log and counters
// start empty every time. The hook logs the change before it answers, which is why refused changes
// show up in the log too.
void TestTextField::init()
{
    m_field = std::make_unique<DroppableField>();
    m_changes.clear();
    m_accept = true;
    m_edited = 0;
    m_field->setShouldChangeCharacters(
        [this](TextField&, TextField::Range range, const QString& text) {
            m_changes.append({range.location, range.length, text});
            return m_accept;
        });
    connect(m_field.get(), &TextField::editingChanged, this, [this] { ++m_edited; });
    m_field->show();
    m_field->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(m_field.get()));
}

void TestTextField::cleanup()
{
    m_field.reset();
}

// Sends a bare key press straight to the field, without a release. The text argument matters for
// keys that carry a character, such as Return with "\r".
void TestTextField::key(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(m_field.get(), &press);
}

void TestTextField::changesReachTheHook()
{
    QTest::keyClicks(m_field.get(), u"ab"_s);
    QCOMPARE(m_field->text(), u"ab"_s);
    QCOMPARE(m_changes, (QList<Change>{{0, 0, u"a"_s}, {1, 0, u"b"_s}}));
    key(Qt::Key_Backspace);
    QCOMPARE(m_changes.last(), (Change{1, 1, QString()}));
    QCOMPARE(m_field->text(), u"a"_s);
    QApplication::clipboard()->setText(u"line one\nline two"_s);
    m_field->selectAll();
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(m_field.get(), &paste);
    // The selected "a" is the range {0, 1}, and the line break arrives at the hook already turned
    // into a blank.
    QCOMPARE(m_changes.last(), (Change{0, 1, u"line one line two"_s}));
    QCOMPARE(m_field->text(), u"line one line two"_s);
    // The cursor stands after "line", so Delete takes the blank at 4.
    m_field->setCursorPosition(4);
    key(Qt::Key_Delete);
    QCOMPARE(m_changes.last(), (Change{4, 1, QString()}));
    m_field->setSelection(0, 4);
    QKeyEvent cut(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
    QApplication::sendEvent(m_field.get(), &cut);
    QCOMPARE(m_changes.last(), (Change{0, 4, QString()}));
    QCOMPARE(QApplication::clipboard()->text(), u"line"_s);
    m_field->setText(u"two words"_s);
    m_field->setCursorPosition(9);
    // Control with Backspace removes the word before the cursor: from 9 back to 4 in "two words",
    // five units in one change.
    key(Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(m_changes.last(), (Change{4, 5, QString()}));
    QCOMPARE(m_field->text(), u"two "_s);
    // An emoji goes with one delete.
    m_field->setText(u"a\U0001F600"_s);
    // The emoji is a surrogate pair, so the text is three units long and the cursor at 3 is its
    // end. One Backspace must name both units, {1, 2}; taking one would leave half a character.
    m_field->setCursorPosition(3);
    key(Qt::Key_Backspace);
    QCOMPARE(m_changes.last(), (Change{1, 2, QString()}));
    // Two typed letters, Backspace, paste, Delete, cut, word delete and emoji delete make eight.
    // The setText calls in between are not counted.
    QCOMPARE(m_edited, 8);
}

void TestTextField::refusalKeepsTheText()
{
    m_field->setText(u"12"_s);
    m_field->setCursorPosition(2);
    m_accept = false;
    QTest::keyClicks(m_field.get(), u"3"_s);
    key(Qt::Key_Backspace);
    QApplication::clipboard()->setText(u"99"_s);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(m_field.get(), &paste);
    QCOMPARE(m_field->text(), u"12"_s);
    // The typed 3, the Backspace and the paste each asked once, and none was applied.
    QCOMPARE(m_changes.size(), 3);
    QCOMPARE(m_edited, 0);
    // A delete with nothing before the cursor still reaches the hook, as a keystroke.
    m_field->setText(QString());
    key(Qt::Key_Backspace);
    QCOMPARE(m_changes.last(), (Change{0, 0, QString()}));
}

// The hook may edit the field itself and return false, which keeps the original text from being
// inserted on top of its own. Here the paste of "abcdef" is cut to "ab", the cursor ends after it,
// and editingChanged stays silent because the change came from code.
void TestTextField::hookPutsItsOwnText()
{
    m_field->setShouldChangeCharacters(
        [](TextField& field, TextField::Range range, const QString& text) {
            field.replaceRange(range, text.left(2));
            return false;
        });
    QApplication::clipboard()->setText(u"abcdef"_s);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(m_field.get(), &paste);
    QCOMPARE(m_field->text(), u"ab"_s);
    QCOMPARE(m_field->cursorPosition(), 2);
    QCOMPARE(m_edited, 0);
}

void TestTextField::inputMethodCommit()
{
    QInputMethodEvent compose(u"n"_s, {});
    QApplication::sendEvent(m_field.get(), &compose);
    QVERIFY(m_changes.isEmpty()); // composing changes nothing yet
    QInputMethodEvent commit;
    commit.setCommitString(u"ñ"_s);
    QApplication::sendEvent(m_field.get(), &commit);
    QCOMPARE(m_changes, (QList<Change>{{0, 0, u"ñ"_s}}));
    QCOMPARE(m_field->text(), u"ñ"_s);
    m_accept = false;
    QInputMethodEvent refused;
    refused.setCommitString(u"x"_s);
    QApplication::sendEvent(m_field.get(), &refused);
    QCOMPARE(m_field->text(), u"ñ"_s);
    // A commit replacing text before the cursor names that range.
    m_accept = true;
    QInputMethodEvent replacing;
    // The start is relative to the cursor: -1 with length 1, from cursor position 1, covers the
    // "ñ" and reaches the hook as {0, 1}.
    replacing.setCommitString(u"ü"_s, -1, 1);
    QApplication::sendEvent(m_field.get(), &replacing);
    QCOMPARE(m_changes.last(), (Change{0, 1, u"ü"_s}));
    QCOMPARE(m_field->text(), u"ü"_s);
}

// Both Return and the keypad's Enter go to the return hook once each. Their "\r" must not be taken
// for typed text, so the change log stays empty.
void TestTextField::returnAsksTheReturnHook()
{
    int returns = 0;
    m_field->setShouldReturn([&](TextField&) {
        ++returns;
        return false;
    });
    m_field->setText(u"5"_s);
    key(Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    key(Qt::Key_Enter, Qt::KeypadModifier, u"\r"_s);
    QCOMPARE(returns, 2);
    QCOMPARE(m_field->text(), u"5"_s);
    QVERIFY(m_changes.isEmpty());
}

void TestTextField::dropAndUndo()
{
    QTest::keyClicks(m_field.get(), u"ab"_s);
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(m_field.get(), &undo);
    QCOMPARE(m_field->text(), u"ab"_s); // no undo: it would bring back refused text
    QMimeData data;
    data.setText(u"x\ny"_s);
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    m_field->dropEvent(&drop);
    QCOMPARE(m_changes.last().text, u"x y"_s);
    // A drop with nothing selected is a pure insertion, so it replaces no characters.
    QCOMPARE(m_changes.last().length, 0);
}

// The from and to columns are start and end offsets, while Change holds a length: deleting 1 to 2
// in "abc" is expected as {1, 1}. Rows that set the value ignore both offsets and expect the whole
// old text as the range.
void TestTextField::accessibleEditsReachTheHook_data()
{
    // A screen reader or a test robot edits through the editable-text interface (AT-SPI's
    // SetTextContents, InsertText, DeleteText) or sets the value.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("after");
    QTest::newRow("contents replaced") << u"ab"_s << u"replace"_s << 0 << 2 << u"xyz"_s << true
                                       << Change{0, 2, u"xyz"_s} << u"xyz"_s;
    QTest::newRow("inserted") << u"ab"_s << u"insert"_s << 1 << 1 << u"Z"_s << true
                              << Change{1, 0, u"Z"_s} << u"aZb"_s;
    QTest::newRow("deleted") << u"abc"_s << u"delete"_s << 1 << 2 << QString() << true
                             << Change{1, 1, QString()} << u"ac"_s;
    QTest::newRow("value set") << u"ab"_s << u"value"_s << 0 << 0 << u"new"_s << true
                               << Change{0, 2, u"new"_s} << u"new"_s;
    QTest::newRow("line breaks become blanks, as in a paste")
        << QString() << u"insert"_s << 0 << 0 << u"a\nb"_s << true << Change{0, 0, u"a b"_s}
        << u"a b"_s;
    QTest::newRow("refused") << u"ab"_s << u"replace"_s << 0 << 2 << u"x"_s << false
                             << Change{0, 2, u"x"_s} << u"ab"_s;
    QTest::newRow("value refused")
        << u"ab"_s << u"value"_s << 0 << 0 << u"x"_s << false << Change{0, 2, u"x"_s} << u"ab"_s;
}

void TestTextField::accessibleEditsReachTheHook()
{
    QFETCH(QString, before);
    QFETCH(QString, edit);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text);
    QFETCH(bool, accept);
    QFETCH(Change, change);
    QFETCH(QString, after);
    m_field->setText(before);
    m_accept = accept;
    // The interface belongs to Qt's accessibility cache, so the test must not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m_field.get());
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().editable);
    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    QVERIFY(editable != nullptr);
    QCOMPARE(iface->textInterface()->characterCount(), before.size());
    if (edit == u"replace"_s)
        editable->replaceText(from, to, text);
    else if (edit == u"insert"_s)
        editable->insertText(from, text);
    else if (edit == u"delete"_s)
        editable->deleteText(from, to);
    else
        iface->setText(QAccessible::Value, text);
    // Comparing the whole list also proves that one accessible edit asks the hook exactly once,
    // not as a delete followed by an insert.
    QCOMPARE(m_changes, QList<Change>{change});
    QCOMPARE(m_field->text(), after);
    QCOMPARE(iface->text(QAccessible::Value), m_field->text());
    QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()),
             m_field->text());
    // The write-back follows an applied change only, as after a key.
    QCOMPARE(m_edited, accept ? 1 : 0);
}

QTEST_MAIN(TestTextField)
#include "tst_TextField.moc"
