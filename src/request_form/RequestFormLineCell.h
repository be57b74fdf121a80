#pragma once

#include "request_form/RequestFormCell.h"

#include <QStaticText>

// A product-line row: the product text (at most two lines, cut at the tail) and the quantity,
// both painted by the row itself, so a request of many lines stays light. It reads as both
// texts, described by their columns; a tap selects it for quantity entry where the form allows
// (tappable).
class RequestFormLineCell : public RequestFormCell
{
    Q_OBJECT
public:
    explicit RequestFormLineCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    QString productText() const { return m_product; }
    QString quantityText() const { return m_quantity; }
    QColor textColour() const { return m_colour; }
    QColor highlightedTextColour() const { return m_highlighted; }
    // The rows of new requests and viewed orders place both texts themselves; the rows of
    // templates and drafts keep the prototype's places.
    bool fixedLayout() const { return m_fixedLayout; }

    // Changes repaint only what changed.
    void setTexts(const QString& product, const QString& quantity);
    void setTextColour(const QColor& colour);
    void setHighlightedTextColour(const QColor& colour);
    void setFixedLayout(bool fixed);

    QRect productFrame() const;
    QRect quantityFrame() const;

    // The product text (its line breaks as blanks, as painted) and the quantity.
    QStringList shownTexts() const override;
    // "Product" and "Quantity".
    QStringList shownColumns() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_product;
    QString m_quantity;
    QColor m_colour{Qt::black};
    QColor m_highlighted{Qt::white};
    bool m_fixedLayout = true;
};
