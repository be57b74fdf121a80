#pragma once

#include <QStringList>
#include <Qt>

class QAbstractItemView;
class QAccessibleInterface;
class QModelIndex;
class QObject;
class TableViewCell;

// The rows of the application's lists as a screen reader, a test robot and the keyboard reach
// them, whether painted by a delegate or covered by a cell widget.
//
// A list view given to install() is a list whose children are its rows: each reads as the texts
// it shows (TextsRole, else the accessible or display text), is checkable where the model
// answers Qt::CheckStateRole, and has the buttons it shows (ButtonsRole) as push buttons. A row
// the model calls selectable is one a tap reacts to: it has a press action, and Return or Enter
// on it as the view's current row (Space too when it is checkable) does the same; other rows
// (section headers, rows that only show) have no action, nor an action interface; a row the
// model calls a heading (HeadingRole) reads as one. A row laid out in columns (ColumnsRole)
// is described by the titles of the columns of the values it reads, in the same order, so a
// listener pairs each value with its column when cells are empty. While the view takes no
// input (under a modal layer) its rows are disabled and take no press. The press is the tap
// itself: the tap of the row's cell widget when it has one (TableViewCell), else the view's
// clicked signal. A row's button is pressed by clicking the button of the row's cell widget.
//
// A row a screen reader knows announces its changes: a change of its check state, its reading
// or its description (a model's dataChanged) sends the matching event, once, and nothing when
// nothing changed; the row that takes the keyboard focus with its view is announced as
// focused (the view itself announces its current row and its selection as they change).
//
// Rows made of widgets (TableViewCell) read, act and announce in the same way by themselves.
class AccessibleRows
{
public:
    enum Role {
        // QStringList: the texts the row shows, in reading order; a text may hold several lines.
        TextsRole = Qt::UserRole + 0x0A11,
        // QStringList: the titles of the buttons the row shows, in reading order.
        ButtonsRole,
        // bool: the row heads the rows below it (a section's name, a table's column titles).
        HeadingRole,
        // QStringList: the title of the column of each of the row's texts (TextsRole), in the
        // same order.
        ColumnsRole,
    };

    // The view's rows as above; once per view is enough.
    static void install(QAbstractItemView* view);
    static bool isInstalled(const QAbstractItemView* view);

    // Whether a tap on the row does something (an enabled, selectable row).
    static bool reactsToTap(const QModelIndex& index);
    // Does what a tap on the row does: brought into view, then its cell widget's tap or the
    // view's clicked signal; nothing while the view is disabled.
    static void tap(QAbstractItemView* view, const QModelIndex& index);
    // Clicks the button at that place among the buttons of the row's cell widget; false when
    // the row shows no such enabled button.
    static bool pressButton(QAbstractItemView* view, const QModelIndex& index, int button);

    // The texts as one reading: each line without its surrounding blanks (the blanks inside
    // it kept as shown), lines without a letter or digit left out, joined by ", " (by a blank
    // after a colon or a comma).
    static QString readingText(const QStringList& texts);
    // The titles of the columns of the texts the reading keeps (a text that reads nothing has
    // no place in it), in order, joined by ", ": what describes a row laid out in columns.
    // columns holds one title per text.
    static QString readingColumns(const QStringList& texts, const QStringList& columns);

    // A widget row's texts may have changed (TableViewCell::textsChanged): announced when its
    // reading or description differs from what a screen reader was given.
    static void announceChanges(TableViewCell* row);

    // The interface of an installed view or of a widget row; nullptr for any other object.
    static QAccessibleInterface* interfaceFor(QObject* object);
};
