#pragma once

#include "platform/ui/TableViewCell.h"

#include <QColor>
#include <QString>

#include <functional>

class QLabel;

// One row of the request form's table: a widget made for its reuse identifier, kept while the
// table shows a row of that identifier and filled again at every reload. It has the platform
// cell's own text label (made when first asked for), a background colour, a selection style
// and whether it takes touches. It reads as the texts it shows, with its controls as children;
// a row a tap acts on (a product line) is tappable (TableViewCell).
class RequestFormCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit RequestFormCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // The cell's own text label (plain text, wrapping).
    QLabel* textLabel();
    bool hasTextLabel() const { return m_textLabel != nullptr; }

    QColor backgroundColour() const { return m_background; }
    void setBackgroundColour(const QColor& colour);
    // No highlight when the row is selected.
    bool selectionStyleNone() const { return m_selectionNone; }
    void setSelectionStyleNone(bool none) { m_selectionNone = none; }
    // A cell that takes no touches passes none to its controls.
    bool userInteractionEnabled() const { return m_interaction; }
    void setUserInteractionEnabled(bool enabled);
    // Places the cell's children at every resize (the prototype's layout).
    void setLayoutFunction(std::function<void(RequestFormCell*)> layout);
    // Places the children again (after their texts changed their widths).
    void relayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The cell's own layout of its children, at every resize.
    virtual void layoutContents() {}

private:
    QString m_reuseIdentifier;
    QLabel* m_textLabel = nullptr;
    QColor m_background{Qt::white};
    bool m_selectionNone = false;
    bool m_interaction = true;
    std::function<void(RequestFormCell*)> m_layout;
};
