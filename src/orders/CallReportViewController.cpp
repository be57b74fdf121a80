/*
 * Builds a read-only page for one order and fills it from the stored object. viewDidLoad creates
 * the bar, the heading labels and an empty line layout once; refresh rebuilds the variable part
 * each time the order changes. The order may be set before or after loading, because both paths
 * end in refresh. The texts come from OrderCardText, and shownTexts reads them back from the
 * labels.
 */
#include "orders/CallReportViewController.h"

#include "orders/OrderCardText.h"
#include "orders/OrderScenes.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/Theme.h"
#include "store/OrderLineItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QLabel* plainLabel(const QString& style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Names and product texts come from the store: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}
} // namespace

CallReportViewController::CallReportViewController(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(u"Call Report"_s);
}

// May be called before the view is loaded: the order is then only kept, and viewDidLoad shows it.
void CallReportViewController::setCallReport(const Order& order)
{
    m_order = order;
    refresh();
}

void CallReportViewController::viewDidLoad()
{
    // Set before the bar is built, since the bar's label and the scroll area's name take their
    // text from the title.
    setTitle(localized(u"Call Report"_s));
    setStyleSheet(u"CallReportViewController { background: %1; }"_s.arg(
        NamedColours::colour(u"custom-light-gray-universal"_s).name()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(u"callReportBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(u"#callReportBar { background: %1; } QLabel { color: white; font-size: "
                       "17px; font-weight: 600; } QPushButton { color: white; border: none; "
                       "font-size: 16px; }"_s.arg(Theme::appearance().navigationBarTint.name()));
    bar->setFixedHeight(44);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 0, 12, 0);
    m_back = new QPushButton(localized(u"Back"_s), bar);
    m_back->setAccessibleName(m_back->text());
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoDefault(false);
    auto* title = new QLabel(this->title(), bar);
    title->setAlignment(Qt::AlignCenter);
    barRow->addWidget(m_back);
    barRow->addWidget(title, 1);
    // Leaves as much room on the right as the Back button takes on the left, so the title stays
    // centred: a 50 pixel button gives 50 pixels of space.
    barRow->addSpacing(m_back->sizeHint().width());
    outer->addWidget(bar);
    connect(m_back, &QPushButton::clicked, this,
            [this] { performSegueWithIdentifier(OrderScenes::unwindToOrderViewSegue, m_back); });
    setEscapeButton(m_back);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAccessibleName(title->text());
    auto* content = new QWidget(scroll);
    content->setObjectName(u"callReportContent"_s);
    content->setStyleSheet(u"#callReportContent { background: white; }"_s);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(8);
    const QString text = NamedColours::colour(u"custom-text-universal"_s).name();
    m_heading = plainLabel(u"font-size: 17px; font-weight: 600; color: %1;"_s.arg(text), content);
    m_hcp = plainLabel(u"font-size: 15px; color: %1;"_s.arg(text), content);
    column->addWidget(m_heading);
    column->addWidget(m_hcp);
    m_lines = new QVBoxLayout();
    m_lines->setSpacing(4);
    column->addLayout(m_lines);
    column->addStretch(1);
    // The content needs its layout before setWidget, otherwise it would not become visible. The
    // scroll area owns the content from here on.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    refresh();
}

void CallReportViewController::refresh()
{
    // The labels and the line layout are made together in viewDidLoad, so one null label means
    // that none of them can be used yet.
    if (m_heading == nullptr)
        return;
    // takeAt only detaches an item, so the row widget and the item are deleted separately; the
    // row's labels go with it as its children. An empty layout gives null, which ends the loop.
    while (QLayoutItem* item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Checked after the old rows are gone, so a null or deleted order leaves no lines of the
    // previous report on the page.
    if (m_order.isNull() || m_order.isDeleted()) {
        m_heading->clear();
        m_hcp->clear();
        return;
    }
    m_heading->setText(OrderCardText::headingDate(m_order));
    m_hcp->setText(OrderCardText::headingName(m_order));
    for (QLabel* label : {m_heading, m_hcp})
        label->setAccessibleName(label->text());
    const QString style = u"font-size: 14px; color: %1;"_s.arg(
        NamedColours::colour(u"custom-text-universal"_s).name());
    for (const OrderLineItem& line : OrderCardText::sortedLines(m_order)) {
        // Needs no parent here: adding it to m_lines, which is nested in the content's layout,
        // makes the content its owner.
        auto* row = new QWidget();
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel* product = plainLabel(style, row);
        product->setText(OrderCardText::lineProduct(m_order, line));
        QLabel* quantity = plainLabel(style, row);
        quantity->setText(OrderCardText::lineQuantity(line));
        quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QLabel* label : {product, quantity})
            label->setAccessibleName(label->text());
        layout->addWidget(product, 1);
        layout->addWidget(quantity);
        m_lines->addWidget(row);
    }
}

// Gives an empty list before the view is loaded. A row's product and quantity are joined by a
// space in the order the labels were created, so "Cream" and "3" give "Cream 3".
QStringList CallReportViewController::shownTexts() const
{
    QStringList texts;
    if (m_heading == nullptr)
        return texts;
    texts << m_heading->text() << m_hcp->text();
    for (int i = 0; i < m_lines->count(); ++i) {
        QStringList parts;
        for (const QLabel* label : m_lines->itemAt(i)->widget()->findChildren<QLabel*>())
            parts.append(label->text());
        texts.append(parts.join(u' '));
    }
    return texts;
}
