/*
 * Checks what a screen reader is told about the rows of a QListView set up by
 * AccessibleRows::install and about TableViewCell widgets. For each case init builds a new window
 * with a field and a list of 50 rows, and cleanup takes it down, so no check mark, text or focus
 * carries over. The reading tests compare names and descriptions taken from QAccessible
 * interfaces. The change tests bring the rows to a known state, start an AccessibleEvents
 * recorder, make the change and compare what was heard. Accessibility has to be active before the
 * first of them runs.
 */
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/TableViewCell.h"
#include "support/AccessibleEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A row that paints its texts itself, as the request form's lines do.
class PaintedRow : public TableViewCell
{
public:
    using TableViewCell::TableViewCell;

    // Equal texts return early, so a repeated call neither repaints nor reports. New texts are
    // stored before textsChanged runs, because shownTexts answers from m_texts.
    void setTexts(const QStringList& texts)
    {
        if (texts == m_texts)
            return;
        m_texts = texts;
        update();
        textsChanged();
    }
    QStringList shownTexts() const override { return m_texts; }
    // Titles pair with the texts by position. When the second text is empty, Quantity has no value
    // left to describe.
    QStringList shownColumns() const override { return {u"Product"_s, u"Quantity"_s}; }

private:
    QStringList m_texts;
};
} // namespace

// The rows of a list as a screen reader meets them: one interface a row, kept while the row
// is there, and no more kept than the list has rows; rows laid out in columns described by the
// columns of what they read; and every change a screen reader knew otherwise announced once,
// nothing announced for what did not change.
class tst_AccessibleRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsKeepTheirInterfaces();
    void aShorterListDropsTheInterfacesPastItsEnd();
    void readingKeepsWhatShows_data();
    void readingKeepsWhatShows();
    void columnsPairWithTheValuesRead_data();
    void columnsPairWithTheValuesRead();
    void listRowsAnnounceTheirChanges_data();
    void listRowsAnnounceTheirChanges();
    void widgetRowsAnnounceTheirChanges_data();
    void widgetRowsAnnounceTheirChanges();

private:
    QModelIndex index(int row) const { return m_model->index(row, 0); }

    // Shows the window, active, its field holding the focus.
    bool showActive();

    // Owns the whole fixture: the field and the list are its children and the model is the list's
    // child. The pointers below only borrow.
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_field = nullptr;
    QListView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
    // The list's interface. It belongs to Qt's accessibility cache and ends with the list, so the
    // test never deletes it.
    QAccessibleInterface* m_element = nullptr;
};

void tst_AccessibleRows::initTestCase()
{
    // A failure in initTestCase makes QtTest skip the test functions, so they can count on
    // announcements being sent.
    QVERIFY2(AccessibleEvents::active(), "accessibility is not active: run on the bus");
}

// QtTest runs this before each data row, not just once per function, so a case may check, remove
// or refill rows without putting them back.
void tst_AccessibleRows::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 600);
    auto* layout = new QVBoxLayout(m_window.get());
    // The field holds the focus first: the list takes it only when a case gives it.
    m_field = new QLineEdit(m_window.get());
    layout->addWidget(m_field);
    m_list = new QListView(m_window.get());
    layout->addWidget(m_list);
    m_model = new QStandardItemModel(m_list);
    // The check state is there from the start, so a later tap changes a known Unchecked value
    // instead of adding a state the row never had.
    for (int i = 0; i < 50; ++i) {
        auto* item = new QStandardItem(u"ROW %1"_s.arg(i));
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
        // Row 4 is one a tap does nothing on (a picker refusing it).
        item->setData(i != 4, Qt::UserRole);
        // These flags replace the defaults. Without ItemIsUserCheckable and ItemIsEditable the
        // view neither toggles nor edits a row itself, which leaves checking to the clicked
        // handler below.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_model->appendRow(item);
    }
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A tap checks the row, and only that one, as the pickers do.
    connect(m_list, &QListView::clicked, m_list, [this](const QModelIndex& tapped) {
        if (!tapped.data(Qt::UserRole).toBool())
            return;
        // Writes go in ascending row order. After "press 2, press 3" row 2 therefore loses its
        // check before row 3 gains one, and the expected announcements are listed in that order.
        // Rows whose state stays the same are written too, and must stay silent.
        for (int i = 0; i < m_model->rowCount(); ++i)
            m_model->setData(index(i), i == tapped.row() ? Qt::Checked : Qt::Unchecked,
                             Qt::CheckStateRole);
    });
    AccessibleRows::install(m_list);
    m_element = QAccessible::queryAccessibleInterface(m_list);
    // When this fails QtTest skips the test function, so the tests use m_element without checking
    // it again.
    QVERIFY(m_element != nullptr);
}

void tst_AccessibleRows::cleanup()
{
    // Takes the field, list and model along. The interface cannot outlive its list, so its pointer
    // is cleared as well.
    m_window.reset();
    m_list = nullptr;
    m_element = nullptr;
}

bool tst_AccessibleRows::showActive()
{
    m_window->show();
    m_window->activateWindow();
    // Asked for before the window is active: Qt remembers the choice and hands over the focus on
    // activation. That is why the return below waits for the window first and for the focus
    // second, and gives false when either wait runs out.
    m_field->setFocus();
    return QTest::qWaitForWindowActive(m_window.get()) &&
           QTest::qWaitFor([this] { return m_field->hasFocus(); });
}

// Asks for child 7 twice and compares the pointers, so an interface made anew on each call would
// fail. indexOfChild must also lead back from the interface to the row it came from.
void tst_AccessibleRows::rowsKeepTheirInterfaces()
{
    QAccessibleInterface* row = m_element->child(7);
    QVERIFY(row != nullptr);
    QCOMPARE(row->text(QAccessible::Name), u"ROW 7"_s);
    QCOMPARE(m_element->child(7), row);
    QCOMPARE(m_element->indexOfChild(row), 7);
}

void tst_AccessibleRows::aShorterListDropsTheInterfacesPastItsEnd()
{
    // Ids are kept for the rows about to go, not pointers: looking up a dropped id gives null,
    // while a pointer to a deleted interface could not be used at all. Asking for each child also
    // makes its interface exist before the removal.
    QList<QAccessible::Id> ids;
    for (int i = 0; i < m_element->childCount(); ++i)
        ids.append(QAccessible::uniqueId(m_element->child(i)));
    QAccessibleInterface* kept = m_element->child(2);

    // Removes rows 3 to 49, which are 47 of the 50, and leaves rows 0 to 2. Row 2 is the last one
    // kept, so its interface must be the same object as before.
    m_model->removeRows(3, 47);
    QCOMPARE(m_element->childCount(), 3);
    for (int i = 3; i < ids.size(); ++i)
        QVERIFY2(QAccessible::accessibleInterface(ids.at(i)) == nullptr,
                 qPrintable(u"row %1"_s.arg(i)));
    QCOMPARE(m_element->child(2), kept);
    QCOMPARE(kept->text(QAccessible::Name), u"ROW 2"_s);
}

// Each case gives the texts of one row and the single string they read as. Texts are joined by a
// comma and a blank, unless the one before ends in a colon.
void tst_AccessibleRows::readingKeepsWhatShows_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("reading");
    QTest::newRow("blanks inside a text kept")
        << QStringList{u"Error"_s, u"Server could not be contacted.  Order has been saved"_s}
        << u"Error, Server could not be contacted.  Order has been saved"_s;
    // One text with a line break reads as two parts. Each is trimmed at its ends, while the double
    // blank inside "Arvelia  10 mg" stays.
    QTest::newRow("blanks around a line trimmed")
        << QStringList{u"  Arvelia  10 mg \n  4 "_s} << u"Arvelia  10 mg, 4"_s;
    QTest::newRow("separators alone left out")
        << QStringList{u", "_s, u"Bélanger"_s, u" - "_s} << u"Bélanger"_s;
    QTest::newRow("after a colon, a blank")
        << QStringList{u"Status:"_s, u"Shipped"_s} << u"Status: Shipped"_s;
}

void tst_AccessibleRows::readingKeepsWhatShows()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, reading);
    QCOMPARE(AccessibleRows::readingText(texts), reading);
}

// Every case has six cells under the same six titles. The columns expected are the titles of the
// cells that still read something, in the same order, so a listener can match the third value to
// the third title.
void tst_AccessibleRows::columnsPairWithTheValuesRead_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("columns");
    const QStringList allocation{u"Product"_s,   u"Total"_s,  u"Used"_s,
                                 u"Remaining"_s, u"% Used"_s, u"Stock"_s};
    QTest::newRow("every cell filled")
        << QStringList{u"Banana"_s, u"20"_s, u"3"_s, u"17"_s, u"15"_s, u"YES"_s}
        << u"Banana, 20, 3, 17, 15, YES"_s << allocation.join(u", "_s);
    QTest::newRow("empty cells leave their columns out")
        << QStringList{u"Banana"_s, QString(), u"3"_s, QString(), u"12.5"_s, u"NO"_s}
        << u"Banana, 3, 12.5, NO"_s << u"Product, Used, % Used, Stock"_s;
    // The cells at 0, 1 and 3 hold a blank, a lone dash and nothing. That leaves positions 2, 4
    // and 5, whose titles are Used, % Used and Stock.
    QTest::newRow("a cell that reads nothing")
        << QStringList{u" "_s, u"-"_s, u"3"_s, u""_s, u"12.5"_s, u"NO"_s} << u"3, 12.5, NO"_s
        << u"Used, % Used, Stock"_s;
}

// Runs the same expectation along two routes: the model roles of a painted list and a widget row
// made of labels. Both have to give the same reading and the same columns.
void tst_AccessibleRows::columnsPairWithTheValuesRead()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, reading);
    QFETCH(QString, columns);
    // The titles are passed in full even where a cell is empty. Leaving some out is the work of
    // the code under test.
    const QStringList titles{u"Product"_s,   u"Total"_s,  u"Used"_s,
                             u"Remaining"_s, u"% Used"_s, u"Stock"_s};
    // A painted list's row, through the model's roles.
    m_model->setData(index(0), texts, AccessibleRows::TextsRole);
    m_model->setData(index(0), titles, AccessibleRows::ColumnsRole);
    QAccessibleInterface* row = m_element->child(0);
    QCOMPARE(row->text(QAccessible::Name), reading);
    QCOMPARE(row->text(QAccessible::Description), columns);

    // A row of labels, each named by its column.
    TableViewCell cell(m_window.get());
    // The cell lives on the stack although the window is its parent. It is destroyed when the
    // function returns, before cleanup deletes the window, and so leaves the window's children in
    // time.
    auto* layout = new QHBoxLayout(&cell);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* label = new QLabel(texts.at(i), &cell);
        TableViewCell::setColumn(label, titles.at(i));
        layout->addWidget(label);
    }
    cell.resize(600, 44);
    cell.show();
    QAccessibleInterface* labels = QAccessible::queryAccessibleInterface(&cell);
    QCOMPARE(labels->text(QAccessible::Name), reading);
    QCOMPARE(labels->text(QAccessible::Description), columns);
}

// The change column is a small script: steps separated by a comma and a blank, each a verb and,
// where needed, a row number. The heard column holds the announcements in order. An empty list
// demands silence, and an entry starting with "last " asks only about the final focus event.
void tst_AccessibleRows::listRowsAnnounceTheirChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("checked through its press") << u"press 2"_s << QStringList{u"checked ROW 2"_s};
    QTest::newRow("checked, another unchecked")
        << u"press 2, press 3"_s
        << QStringList{u"checked ROW 2"_s, u"unchecked ROW 2"_s, u"checked ROW 3"_s};
    QTest::newRow("a press that changes nothing") << u"press 4"_s << QStringList{};
    // The first press does check row 2, but forget clears that announcement, so only the second
    // press is judged.
    QTest::newRow("a checked row pressed again") << u"press 2, forget, press 2"_s << QStringList{};
    QTest::newRow("its reading changes") << u"text 2"_s << QStringList{u"name ROW 2, (4 left)"_s};
    // TextsRole goes from unset to the text the row already shows: the data changes and the
    // reading does not.
    QTest::newRow("data that reads the same") << u"same 2"_s << QStringList{};
    QTest::newRow("its columns change") << u"columns 2"_s << QStringList{u"description ROW 2"_s};
    // Taking the focus, the view tells its own focus, then the row's: the row is told last.
    QTest::newRow("the view takes the focus") << u"focus"_s << QStringList{u"last focus ROW 0"_s};
    QTest::newRow("the view takes the focus on its current row")
        << u"current 3, forget, focus"_s << QStringList{u"last focus ROW 3"_s};
    // The view's own selection follows the current row.
    QTest::newRow("the arrow moves the current row")
        << u"focus, forget, down"_s << QStringList{u"selection+ ROW 1"_s, u"focus ROW 1"_s};
    // Selecting through the selection model leaves the current row where it was, so no focus
    // announcement is expected beside the selection.
    QTest::newRow("selected") << u"select 5"_s << QStringList{u"selection+ ROW 5"_s};
}

// Meets the first eight rows, starts the recorder, then plays the script step by step. Showing the
// window and creating the interfaces come before recording, so neither can appear among the events
// compared.
void tst_AccessibleRows::listRowsAnnounceTheirChanges()
{
    QFETCH(QString, change);
    QFETCH(QStringList, heard);
    QVERIFY(showActive());
    // The rows a screen reader met before the change.
    for (int row = 0; row < 8; ++row)
        QVERIFY(m_element->child(row) != nullptr);
    AccessibleEvents events;
    const QList<QAccessible::Role> rows{QAccessible::ListItem};
    for (const QString& step : change.split(u", "_s)) {
        // "press 2" splits into the verb and the row. A step such as "focus" has no second part,
        // so toInt gives 0, which those steps do not use.
        const QString what = step.section(u' ', 0, 0);
        const int row = step.section(u' ', 1, 1).toInt();
        if (what == u"press"_s) {
            QAccessibleInterface* element = m_element->child(row);
            element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else if (what == u"forget"_s) {
            events.clear();
        } else if (what == u"text"_s) {
            m_model->setData(index(row), QStringList{u"ROW %1"_s.arg(row), u"(4 left)"_s},
                             AccessibleRows::TextsRole);
        } else if (what == u"same"_s) {
            m_model->setData(index(row), QStringList{u"ROW %1"_s.arg(row)},
                             AccessibleRows::TextsRole);
        } else if (what == u"columns"_s) {
            m_model->setData(index(row), QStringList{u"Product"_s}, AccessibleRows::ColumnsRole);
        } else if (what == u"focus"_s) {
            // A list without a current row makes its first row current when the focus arrives,
            // which is where ROW 0 comes from in the expectations.
            m_list->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(m_list->hasFocus());
            // The row's focus is told on the next turn of the event loop.
            QTest::qWait(20);
        } else if (what == u"current"_s) {
            // NoUpdate moves the current row without selecting it, and the list does not have the
            // focus yet at this point.
            m_list->selectionModel()->setCurrentIndex(index(row), QItemSelectionModel::NoUpdate);
        } else if (what == u"down"_s) {
            QTest::keyClick(m_list, Qt::Key_Down);
        } else if (what == u"select"_s) {
            m_list->selectionModel()->select(index(row), QItemSelectionModel::ClearAndSelect);
        }
        // Delivers what a step has queued before the next step runs, so that a following forget
        // clears it too.
        QCoreApplication::processEvents();
    }
    // value(0) gives an empty string for an empty list, so the cases that expect silence go on to
    // the exact comparison at the end.
    if (heard.value(0).startsWith(u"last "_s)) {
        // Of every focus event, of the view's own and its rows', the one a screen reader ends on.
        QTRY_VERIFY(!events.focusedLast().isEmpty());
        QCOMPARE(u"last "_s + events.focusedLast(), heard.value(0));
        return;
    }
    QCOMPARE(events.take(rows), heard);
}

void tst_AccessibleRows::widgetRowsAnnounceTheirChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("a painted row's reading changes")
        << u"painted"_s << QStringList{u"name Arvelia, 1"_s};
    QTest::newRow("a painted row given the same texts") << u"painted same"_s << QStringList{};
    QTest::newRow("a row of labels filled again with other texts")
        << u"labels"_s << QStringList{u"name Shipped"_s};
    QTest::newRow("a row of labels filled again alike") << u"labels same"_s << QStringList{};
    // Only the description stands here. The test puts the name change in front of it when it runs
    // this case.
    QTest::newRow("a row's columns read otherwise")
        << u"painted columns"_s << QStringList{u"description Arvelia"_s};
}

// Sets up one row that paints its texts and one that holds a label, and reads both before
// recording, so that each change is measured against a reading already given out.
void tst_AccessibleRows::widgetRowsAnnounceTheirChanges()
{
    QFETCH(QString, change);
    QFETCH(QStringList, heard);
    auto* painted = new PaintedRow(m_window.get());
    painted->setTexts({u"Arvelia"_s, u"0"_s});
    auto* labels = new TableViewCell(m_window.get());
    auto* status = new QLabel(u"On hold"_s, labels);
    m_window->layout()->addWidget(painted);
    m_window->layout()->addWidget(labels);
    QVERIFY(showActive());
    // What a screen reader was told of both rows.
    QCOMPARE(QAccessible::queryAccessibleInterface(painted)->text(QAccessible::Name),
             u"Arvelia, 0"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(labels)->text(QAccessible::Name), u"On hold"_s);
    AccessibleEvents events;
    if (change == u"painted"_s) {
        painted->setTexts({u"Arvelia"_s, u"1"_s});
    } else if (change == u"painted same"_s) {
        painted->setTexts({u"Arvelia"_s, u"0"_s});
        // setTexts has returned early on the equal texts, so the report is made directly: it must
        // stay silent when the row reads as before.
        painted->textsChanged();
    } else if (change == u"labels"_s) {
        // The label is filled first and the row told afterwards, since the row is read again from
        // its labels.
        status->setText(u"Shipped"_s);
        labels->textsChanged();
    } else if (change == u"labels same"_s) {
        status->setText(u"On hold"_s);
        labels->textsChanged();
    } else if (change == u"painted columns"_s) {
        // The quantity no longer reads: the reading and its columns both change.
        painted->setTexts({u"Arvelia"_s, QString()});
        // The expected list becomes "name Arvelia", then "description Arvelia", so the order of
        // the two announcements is checked as well.
        heard.prepend(u"name Arvelia"_s);
    }
    QCOMPARE(events.take({QAccessible::ListItem}), heard);
}

QTEST_MAIN(tst_AccessibleRows)
#include "tst_AccessibleRows.moc"
