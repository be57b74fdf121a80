#pragma once

#include <QStringList>
#include <Qt>

class QAbstractItemView;
class QAccessibleInterface;
class QModelIndex;
class QObject;

// The rows of the application's lists as a screen reader, a test robot and the keyboard reach
// them, whether painted by a delegate or covered by a cell widget.
//
// A list view given to install() is a list whose children are its rows: each reads as the texts
// it shows (TextsRole, else the accessible or display text), is checkable where the model
// answers Qt::CheckStateRole, and has the buttons it shows (ButtonsRole) as push buttons. A row
// the model calls selectable is one a tap reacts to: it has a press action, and Return or Enter
// on it as the view's current row (Space too when it is checkable) does the same; other rows
// (section headers, rows that only show) have no action, nor an action interface; a row the
// model calls a heading (HeadingRole) reads as one. While the view takes no input (under a
// modal layer) its rows are disabled and take no press. The press is the tap itself: the tap
// of the row's cell widget when it has one (TableViewCell), else the view's clicked signal. A
// row's button is pressed by clicking the button of the row's cell widget.
//
// Rows made of widgets (TableViewCell) read and act in the same way by themselves.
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

    // The texts as one reading: each line without its surrounding blanks, lines without a
    // letter or digit left out, joined by ", " (by a blank after a colon or a comma).
    static QString readingText(const QStringList& texts);

    // The interface of an installed view or of a widget row; nullptr for any other object.
    static QAccessibleInterface* interfaceFor(QObject* object);
};
