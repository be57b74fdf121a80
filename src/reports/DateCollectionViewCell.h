#pragma once

#include "platform/ui/CellLabel.h"
#include "platform/ui/CollectionViewCell.h"

// The grid cell of column 0 (the facility): one label that fills the 40-point row. Looks, text and
// lines are the report's to set, on every use.
class DateCollectionViewCell : public CollectionViewCell
{
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("DateCellIdentifier");

    explicit DateCollectionViewCell(QWidget* parent = nullptr);

    CellLabel* dateLabel() { return &m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintContent(QPainter& painter) override;

private:
    CellLabel m_label;
};
