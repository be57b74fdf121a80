#pragma once

#include "platform/ui/CellLabel.h"
#include "platform/ui/CollectionViewCell.h"

// The grid cell of columns 1 to 16: one label that fills the 40-point row. Looks, text and lines
// are the report's to set, on every use.
class ContentCollectionViewCell : public CollectionViewCell
{
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("ContentCellIdentifier");

    explicit ContentCollectionViewCell(QWidget* parent = nullptr);

    CellLabel* contentLabel() { return &m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintContent(QPainter& painter) override;

private:
    CellLabel m_label;
};
