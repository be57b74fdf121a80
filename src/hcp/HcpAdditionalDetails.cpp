/*
 * Shows a fixed table of labels and values in three sections. kSections pairs each label with an
 * index into currentHCPINFOEXT, and the row counts, the text accessors and the cells built in
 * viewDidLoad all derive from it. The cells get their texts once, while the view loads, so
 * currentHCPINFOEXT must be filled before that: a later change reaches valueAt but not the cells
 * on screen.
 */
#include "hcp/HcpAdditionalDetails.h"

#include "hcp/HcpDetailCell.h"
#include "hcp/HcpInformation.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarControllerBase.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
using Slot = HcpInformation::Slot;
// The outer index is the section number. numberOfSections() is a separate constant, so a section
// added or removed here needs the same change there; otherwise it is never shown, or the lookup
// reads past the end.
const QList<HcpAdditionalDetails::Row> kSections[] = {
    {{"Address Type:", Slot::AddressType}},
    {{"Facility Name:", Slot::Facility},
     {"Address 1:", Slot::Address1},
     {"Address 2:", Slot::Address2},
     {"Address 3:", Slot::Address3},
     {"Province:", Slot::Province},
     {"City:", Slot::City},
     {"Postal:", Slot::Postal}},
    {{"Email:", Slot::Email},
     {"Telephone:", Slot::Phone},
     {"Extension:", Slot::Department},
     {"Fax:", Slot::Fax}},
};
} // namespace

HcpAdditionalDetails::HcpAdditionalDetails(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(QStringLiteral("HCP Additional Details"));
}

int HcpAdditionalDetails::numberOfRowsInSection(int section)
{
    return int(rowsOfSection(section).size());
}

QList<HcpAdditionalDetails::Row> HcpAdditionalDetails::rowsOfSection(int section)
{
    // An unknown section yields an empty list, which makes its row count 0 and its labels and
    // values empty without further checks in the callers.
    if (section < 0 || section >= numberOfSections())
        return {};
    return kSections[section];
}

QString HcpAdditionalDetails::titleForHeaderInSection(int section)
{
    // Section 0 falls to the default and gets an empty title; viewDidLoad still adds its header
    // label, whose padding separates the first row from the top.
    switch (section) {
    case 1:
        return localized(u"Details"_s);
    case 2:
        return localized(u"Communication"_s);
    default:
        return QString(u""_s);
    }
}

QString HcpAdditionalDetails::labelAt(int section, int row) const
{
    const QList<Row> rows = rowsOfSection(section);
    return row >= 0 && row < rows.size() ? localized(QLatin1String(rows.at(row).label)) : QString();
}

QString HcpAdditionalDetails::valueAt(int section, int row) const
{
    const QList<Row> rows = rowsOfSection(section);
    if (row < 0 || row >= rows.size())
        return {};
    const int slot = rows.at(row).slot;
    // An array of 4 texts answers slots 0 to 3; a higher slot gives an empty string, so a short or
    // unset array leaves blank values.
    return slot < currentHCPINFOEXT.size() ? currentHCPINFOEXT.at(slot) : QString();
}

HcpDetailCell* HcpAdditionalDetails::cellAt(int section, int row) const
{
    // m_cells is filled in viewDidLoad, so before that every position gives null.
    if (section < 0 || section >= m_cells.size() || row < 0 || row >= m_cells.at(section).size())
        return nullptr;
    return m_cells.at(section).at(row);
}

void HcpAdditionalDetails::viewDidLoad()
{
    const QString title = localized(u"HCP Additional Details"_s);
    setTitle(title);
    navigationItem()->setTitle(title);
    auto* returnButton = new QAction(localized(u"Return"_s), this);
    connect(returnButton, &QAction::triggered, this, [this] {
        if (NavigationController* navigation = navigationController())
            navigation->popViewControllerAnimated(true);
    });
    // The Return action takes the place of the standard back button, so the two don't appear side
    // by side.
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftActions({returnButton});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAccessibleName(title);
    scroll->verticalScrollBar()->setAccessibleName(title);
    auto* content = new QWidget(scroll);
    content->setObjectName(u"detailsTable"_s);
    content->setStyleSheet(u"#detailsTable { background: #f2f2f7; }"_s);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 24);
    rows->setSpacing(1);
    for (int section = 0; section < numberOfSections(); ++section) {
        auto* header = new QLabel(titleForHeaderInSection(section).toUpper(), content);
        header->setTextFormat(Qt::PlainText);
        header->setStyleSheet(u"color: #a0a0a0; font-size: 13px; padding: 18px 18px 6px 18px;"_s);
        rows->addWidget(header);
        QList<HcpDetailCell*> cells;
        for (int row = 0; row < numberOfRowsInSection(section); ++row) {
            auto* cell = new HcpDetailCell(u"_typeA"_s, content);
            cell->setTexts(labelAt(section, row), valueAt(section, row));
            rows->addWidget(cell);
            cells.append(cell);
        }
        // Appended once per section, in order, so that the position in m_cells equals the section
        // number cellAt is asked for.
        m_cells.append(cells);
    }
    // The stretch takes up spare height, keeping the rows together at the top when they are
    // shorter than the scroll area.
    rows->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll);
    hideTabBar();
}

void HcpAdditionalDetails::viewWillAppear(bool animated)
{
    // Asked for again on each appearance, since the bar belongs to the tab controller and may have
    // been shown after this view loaded.
    hideTabBar();
    ViewController::viewWillAppear(animated);
}

void HcpAdditionalDetails::viewWillDisappear(bool animated)
{
    // The detail screen it returns to hides the bar as well.
    hideTabBar();
    ViewController::viewWillDisappear(animated);
}

void HcpAdditionalDetails::hideTabBar()
{
    if (TabBarControllerBase* tabs = tabBarController())
        tabs->setTabBarHidden(true);
}
