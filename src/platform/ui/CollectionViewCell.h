#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

// One cell of a collection view, made for a reuse identifier and handed out again for other
// items once it leaves the visible area. A cell paints its background, its content
// (paintContent) and one line per edge at most: setting an edge line again replaces it, so a
// cell configured on every reuse never collects lines. Its view marks the one that shows the
// focus indicator.
class CollectionViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // Called before the cell is handed out again; the owner then configures it completely.
    virtual void prepareForReuse() {}

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& colour);

    // A line along an edge, inside the cell: width 0 removes it.
    void setEdgeLine(Qt::Edge edge, int width, const QColor& colour);
    int edgeLineWidth(Qt::Edge edge) const;
    QColor edgeLineColour(Qt::Edge edge) const;
    int edgeLineCount() const;

    // The focus indicator over everything else: the view's current cell while it has the focus.
    bool showsFocusIndicator() const { return m_focusIndicator; }
    void setShowsFocusIndicator(bool shows);

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void paintContent(QPainter& painter) { Q_UNUSED(painter) }

private:
    struct Line
    {
        int width = 0;
        QColor colour;
    };
    static int slot(Qt::Edge edge);

    QString m_reuseIdentifier;
    QColor m_background{Qt::transparent};
    std::array<Line, 4> m_lines{};
    bool m_focusIndicator = false;
};
