#pragma once

#include <QStringList>
#include <QWidget>

// A table's section index: a narrow column of titles along the table's edge; pressing or
// dragging over a title selects its position. The title searchGlyph draws the platform's
// magnifier, which by convention stands first and scrolls the table to its top.
class SectionIndexBar : public QWidget
{
    Q_OBJECT
public:
    static inline const QString searchGlyph = QStringLiteral("{search}");

    explicit SectionIndexBar(QWidget* parent = nullptr);

    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList& titles);

    // The position of the title at y (clamped to the titles), or -1 without titles.
    int positionAt(int y) const;
    // As a press on the title at position.
    void selectPosition(int position);

    QSize sizeHint() const override;

signals:
    void positionSelected(int position, const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRect titlesRect() const;
    qreal rowHeight() const;

    QStringList m_titles;
    int m_lastPosition = -1;
};
