#pragma once

#include "platform/ui/TableViewCell.h"

#include <QString>

class QHBoxLayout;
class QLabel;

// One row of the HCP detail and additional-details tables: a white cell of a named prototype
// (its reuse identifier) holding labels, each with its view tag. A tap on the cell is reported;
// the row reads as its labels show.
class HcpDetailCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit HcpDetailCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }

    // A label in the row; stretch shares the width among labels; tag 0 leaves it untagged.
    QLabel* addLabel(const QString& text, int tag = 0, int stretch = 1,
                     Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // The standard cell: a text label and a detail text label beside it.
    QLabel* textLabel() const { return m_textLabel; }
    QLabel* detailTextLabel() const { return m_detailLabel; }
    void setTexts(const QString& text, const QString& detail);

private:
    QString m_reuseIdentifier;
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_textLabel = nullptr;
    QLabel* m_detailLabel = nullptr;
};
