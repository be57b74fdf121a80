#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>

#include <functional>

class QPushButton;
class QWidget;

// The delete swipe of a table's rows: a leftward drag across a row (on a desktop also the row's
// context menu, away from its text fields) reveals a "Delete" button at the row's right end;
// pressing it deletes the row, any other press on the table takes it back. A drag that revealed the
// button is no tap: its release goes nowhere else. The owner says which rows may go and what
// deleting one does; the rows stay the owner's widgets.
class SwipeToDelete : public QObject
{
public:
    // How far a drag must go, and mostly sideways, before it counts.
    static constexpr int swipeDistance = 40;

    explicit SwipeToDelete(QObject* parent = nullptr);

    void setCanDelete(std::function<bool(QWidget* row)> canDelete)
    {
        m_canDelete = std::move(canDelete);
    }
    void setDelete(std::function<void(QWidget* row)> remove) { m_delete = std::move(remove); }

    // Watches a row and the widgets in it; a row watched twice is watched once.
    void watchRow(QWidget* row);
    // Presses there take a revealed button back (the table's background).
    void watchBackground(QWidget* background);

    void reveal(QWidget* row);
    void takeBack();
    QWidget* revealedRow() const { return m_revealed; }
    // The button while a row shows it, else nullptr.
    QPushButton* deleteButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* rowOf(QObject* watched) const;
    bool mayDelete(QWidget* row) const;
    void deleteRevealed();

    std::function<bool(QWidget*)> m_canDelete;
    std::function<void(QWidget*)> m_delete;
    QSet<QObject*> m_rows;
    QSet<QObject*> m_backgrounds;
    QPointer<QWidget> m_revealed;
    QPointer<QPushButton> m_button;
    QPointer<QWidget> m_pressedRow;
    QPoint m_pressAt; // global
    bool m_dragged = false;
    bool m_swallowMenu = false;
    bool m_swallowRelease = false;
};
