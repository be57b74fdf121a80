/*
 * Builds one row of an order's card and paints its background. The reuse identifier picks one of
 * three layouts in the constructor; afterwards only the texts change. Labels are found again by
 * their numeric tags instead of through members, so setText() and setTexts() serve every layout
 * and pass over a tag the row does not have.
 */
#include "orders/OrderCell.h"

#include "orders/OrderScenes.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// The heading and the line are matched by name; any other identifier, an unknown one too, gets the
// summary layout. Only that layout creates the button, so viewDetailsButton() is null on headings
// and lines.
OrderCell::OrderCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(parent)
    , m_reuseIdentifier(reuseIdentifier)
{
    setObjectName(reuseIdentifier);
    setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(this);
    // name() yields #RRGGBB for the style sheets, without any alpha. The strings are fixed when
    // the cell is built.
    const QString text = NamedColours::colour(u"custom-text-universal"_s).name();
    const QString grey = NamedColours::colour(u"custom-gray-universal"_s).name();
    if (reuseIdentifier == OrderScenes::topHeaderCell) {
        m_heading = true;
        row->setContentsMargins(15, 8, 15, 0);
        QLabel* date = addLabel(headingDateTag);
        date->setStyleSheet(u"font-size: 15px; font-weight: 600; color: %1;"_s.arg(text));
        QLabel* name = addLabel(headingNameTag);
        name->setStyleSheet(u"font-size: 15px; color: %1;"_s.arg(text));
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Equal stretch gives the date and the name half of the width each.
        row->addWidget(date, 1);
        row->addWidget(name, 1);
    } else if (reuseIdentifier == OrderScenes::lineItemCell) {
        // Product 15 from the left, 10 before the quantity; the quantity 15 from the right.
        row->setContentsMargins(15, 8, 15, 0);
        row->setSpacing(10);
        QLabel* product = addLabel(lineProductTag);
        product->setStyleSheet(u"font-size: 14px; color: %1;"_s.arg(text));
        QLabel* quantity = addLabel(lineQuantityTag);
        quantity->setStyleSheet(u"font-size: 14px; color: %1;"_s.arg(text));
        quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        quantity->setMinimumWidth(20);
        // The product takes all spare width; the quantity keeps its own, at least 20.
        row->addWidget(product, 1);
        row->addWidget(quantity, 0);
    } else {
        row->setContentsMargins(15, 4, 15, 4);
        QLabel* status = addLabel(summaryStatusTag);
        status->setStyleSheet(u"font-size: 14px; font-style: italic; color: %1;"_s.arg(grey));
        m_button = new QPushButton(this);
        ViewTags::setTag(m_button, viewDetailsTag);
        m_button->setObjectName(u"viewDetails"_s);
        m_button->setCursor(Qt::PointingHandCursor);
        // In a dialog a push button is auto-default, and Enter could press it.
        m_button->setAutoDefault(false);
        m_button->setStyleSheet(u"QPushButton#viewDetails { color: #006eb4; font-size: 14px; "
                                "border: 1px solid #006eb4; border-radius: 6px; padding: 3px "
                                "12px; background: white; }"_s);
        row->addWidget(status, 1);
        row->addWidget(m_button, 0);
    }
}

QLabel* OrderCell::addLabel(int tag)
{
    auto* label = new QLabel(this);
    // Names, references and reasons come from the store: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Mouse events pass through the label to the cell, so a tap on a text counts as a tap on the
    // row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ViewTags::setTag(label, tag);
    return label;
}

// Null when no view has the tag or when it is not a label: 606 finds the button, which the cast
// turns into null.
QLabel* OrderCell::label(int tag) const
{
    return qobject_cast<QLabel*>(ViewTags::viewWithTag(const_cast<OrderCell*>(this), tag));
}

void OrderCell::setText(int tag, const QString& text)
{
    if (QLabel* target = label(tag)) {
        target->setText(text);
        target->setAccessibleName(text);
    }
}

// With tags {600, 601} and the single text "a", 600 shows "a" and 601 gets the empty string
// value(1) returns; surplus texts are ignored.
void OrderCell::setTexts(std::initializer_list<int> tags, const QStringList& texts)
{
    qsizetype index = 0;
    for (const int tag : tags)
        setText(tag, texts.value(index++));
}

// The white fill must come first, or it would cover the band. The band is 6 high and the heading's
// top margin 8, so the labels start 2 below it.
void OrderCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), NamedColours::colour(u"custom-white-universal"_s));
    // Cards are parted by a band above each heading.
    if (m_heading)
        painter.fillRect(QRect(0, 0, width(), 6),
                         NamedColours::colour(u"custom-light-gray-universal"_s));
}
