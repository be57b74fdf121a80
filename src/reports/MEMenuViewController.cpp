/*
 * Builds the report menu when the view loads, places its rows by fixed measures and sends a chosen
 * row to its report. viewDidLoad copies the rows of ReportMenu into the text lists, makes a cell
 * for each and ties its tap to didSelectRow. layoutRows finds each cell's parts by view tag and
 * sets their frames, at load and on later resizes. One row index links texts, cells, taps and
 * segues, so their order must stay the same.
 */
#include "reports/MEMenuViewController.h"

#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewTags.h"
#include "reports/ReportMenu.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

MEMenuViewController::MEMenuViewController(QWidget* parent)
    : ViewController(parent)
{
    setTitle(localized(u"Reports"_s));
    setAccessibleName(u"Reports"_s);
}

void MEMenuViewController::viewDidLoad()
{
    setObjectName(u"reportMenu"_s);
    // The selectors match the object names set in this method; renaming a widget without its
    // selector silently drops its style.
    setStyleSheet(u"#reportMenu { background: #efeff4; }"
                  "#menuRow { background: white; border: none; "
                  "border-bottom: 1px solid #dcdce0; }"
                  "#menuRow[down=\"true\"] { background: #d9d9de; }"
                  "QLabel#menuTitle { color: #1c1c1e; font-size: 20px; font-weight: 600; }"
                  "QLabel#menuDescription { color: #6e6e73; font-size: 14px; }"_s);
    titles.clear();
    descriptions.clear();
    icons.clear();
    for (int i = 0; i < ReportMenu::rowCount; ++i) {
        const ReportMenu::Row row = ReportMenu::row(i);
        titles.append(localized(row.title));
        descriptions.append(localized(row.description));
        icons.append(row.icon);
    }
    // The rows as a list: each reads its title and description and opens its report on a tap,
    // a press, Return or Enter.
    m_list = new QWidget(this);
    Accessibility::setRole(m_list, QAccessible::List);
    m_list->setAccessibleName(localized(u"Reports"_s));
    // Qt keeps a child hidden if it is added to a parent already on screen, so the list and each
    // cell are shown explicitly.
    m_list->show();
    for (int i = 0; i < ReportMenu::rowCount; ++i) {
        auto* cell = new TableViewCell(m_list);
        cell->setObjectName(u"menuRow"_s);
        cell->setTappable(true);
        cell->setCursor(Qt::PointingHandCursor);
        auto* title = new QLabel(titles.at(i), cell);
        title->setObjectName(u"menuTitle"_s);
        // Plain text keeps a "<" in a translation from being read as markup.
        title->setTextFormat(Qt::PlainText);
        ViewTags::setTag(title, ReportMenu::titleTag);
        auto* description = new QLabel(descriptions.at(i), cell);
        description->setObjectName(u"menuDescription"_s);
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        ViewTags::setTag(description, ReportMenu::descriptionTag);
        auto* icon = new QLabel(cell);
        icon->setPixmap(ImageLibrary::icon(icons.at(i)).pixmap(QSize(64, 64)));
        ViewTags::setTag(icon, ReportMenu::iconTag);
        // The labels let the mouse through, so a press on the text or icon lands on the cell.
        for (QWidget* part : std::initializer_list<QWidget*>{title, description, icon})
            part->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        // The index is captured by value, as i changes with the loop. Passing this as context ends
        // the connection with the controller.
        connect(cell, &TableViewCell::tapped, this, [this, i] { didSelectRow(i); });
        cell->show();
        m_cells.append(cell);
    }
    navigationItem()->setTitle(localized(u"Reports"_s));
    // resizeEvent leaves the rows alone until the view is loaded, so they are placed here first.
    layoutRows();
}

void MEMenuViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Repeated on each appearance, so bars left hidden by another screen come back.
    if (NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
        navigation->setTitleColor(Qt::white);
    }
    if (TabBarControllerBase* tabs = tabBarController())
        tabs->setTabBarHidden(false);
}

// One status decides both the warning and the notification. Offline, row 0 warns and opens, while
// row 1 warns, posts RefreshList and opens; online, any row posts and opens without a warning. The
// row must be 0 to 3: beyond that the segue name is empty and the sender null.
void MEMenuViewController::didSelectRow(int row)
{
    const int status = CheckingInternet::doDeepCheckingInternetService(true);
    if (ReportMenu::warns(status))
        ScreenRoutines::basicMessage(this, u"No internet connection"_s,
                                     u"Internet connection is required to view reporting"_s,
                                     u"OK"_s);
    if (ReportMenu::postsRefreshList(row, status))
        NotificationCenter::defaultCenter().post(ReportMenu::refreshListNotification);
    // The row's report opens also offline; it checks the connection itself.
    performSegueWithIdentifier(ReportMenu::row(row).segue, m_cells.value(row));
}

void MEMenuViewController::unwindForSegue(StoryboardSegue& segue)
{
    // The target of the unwind to the menu: nothing else to do.
    Q_UNUSED(segue)
}

void MEMenuViewController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    if (isViewLoaded())
        layoutRows();
}

void MEMenuViewController::layoutRows()
{
    const int w = width();
    if (m_list != nullptr)
        m_list->setGeometry(rect());
    for (int i = 0; i < m_cells.size(); ++i) {
        TableViewCell* cell = m_cells.at(i);
        // Row i starts at 65 + i * 106, so row 2 starts at 277 and the last row ends at 489.
        cell->setGeometry(0, ReportMenu::headerHeight + i * ReportMenu::rowHeight, w,
                          ReportMenu::rowHeight);
        // The icon is centred in the row's height: (106 - 64) / 2 puts it 21 from the top.
        if (auto* icon = ViewTags::viewWithTag(cell, ReportMenu::iconTag))
            icon->setGeometry(24, (ReportMenu::rowHeight - 64) / 2, 64, 64);
        // Text starts at 112 and ends 28 before the right edge: a width of 400 leaves 260. The
        // title ends at 50 and the description starts at 52.
        if (auto* title = ViewTags::viewWithTag(cell, ReportMenu::titleTag))
            title->setGeometry(112, 22, w - 140, 28);
        if (auto* description = ViewTags::viewWithTag(cell, ReportMenu::descriptionTag))
            description->setGeometry(112, 52, w - 140, 40);
    }
}
