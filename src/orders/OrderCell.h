#pragma once

#include "platform/ui/TableViewCell.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

class QLabel;
class QPushButton;

// One row of an order's card, made from a prototype by its reuse identifier: the heading
// ("_topHeader": labels 600 and 601), a line ("_lineItem": 602 and 603) or the summary
// ("_summary": label 604 and the "View Details" button 606). The labels show plain text. A tap
// outside the button is reported (tapped).
class OrderCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int headingDateTag = 600;
    static constexpr int headingNameTag = 601;
    static constexpr int lineProductTag = 602;
    static constexpr int lineQuantityTag = 603;
    static constexpr int summaryStatusTag = 604;
    static constexpr int viewDetailsTag = 606;

    explicit OrderCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QLabel* label(int tag) const;
    QPushButton* viewDetailsButton() const { return m_button; }
    // Sets a label's text and its accessible name.
    void setText(int tag, const QString& text);
    // The labels of tags take texts in order; a label without a text is emptied.
    void setTexts(std::initializer_list<int> tags, const QStringList& texts);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* addLabel(int tag);

    QString m_reuseIdentifier;
    QPushButton* m_button = nullptr;
    bool m_heading = false;
};
