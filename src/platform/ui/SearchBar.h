#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QToolButton;
class SegmentedControl;

// The platform's search bar: a text field, an optional row of scope buttons and an optional
// Cancel button. Typing only changes the text; the screen decides what the Search key, a scope
// change and Cancel do. Editing begins when the field takes the focus and ends when it loses it;
// the scope buttons and Cancel never take the focus, so tapping them does not end editing.
class SearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    QString text() const;
    // Changes the text without a textDidChange signal (code, not typing).
    void setText(const QString& text);
    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);

    QStringList scopeButtonTitles() const;
    void setScopeButtonTitles(const QStringList& titles);
    int selectedScopeButtonIndex() const;
    void setSelectedScopeButtonIndex(int index);
    bool showsScopeBar() const { return m_showsScopeBar; }
    void setShowsScopeBar(bool shows);

    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows, bool animated = false);

    // Bar background, and the text field's background, text and placeholder colours.
    void setBarTintColour(const QColor& colour);
    void setTextFieldColours(const QColor& background, const QColor& text,
                             const QColor& placeholder);
    // Title colour of the Cancel and scope buttons.
    void setButtonTitleColour(const QColor& colour);

    bool isEditing() const { return m_editing; }
    // As a tap into the field: it takes the focus and editing begins.
    void beginEditing();
    // Resigns the focus; editing ends.
    void endEditing();

    // Fits the bar's height to what it shows now.
    void sizeToFit();

    QLineEdit* textField() const { return m_field; }
    SegmentedControl* scopeBar() const { return m_scopes; }
    QToolButton* cancelButton() const { return m_cancel; }

signals:
    void editingBegan();
    void editingEnded();
    void textDidChange(const QString& text);
    void searchButtonClicked();
    void cancelButtonClicked();
    // The user picked another scope.
    void selectedScopeButtonIndexDidChange(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStyle();

    QLineEdit* m_field = nullptr;
    QToolButton* m_cancel = nullptr;
    SegmentedControl* m_scopes = nullptr;
    bool m_showsScopeBar = false;
    bool m_showsCancel = false;
    bool m_editing = false;
    QColor m_barTint{0, 64, 79};
    QColor m_fieldBackground{255, 255, 255};
    QColor m_fieldText{0, 0, 0};
    QColor m_placeholder{142, 142, 147};
    QColor m_buttonTitle{255, 255, 255};
};
