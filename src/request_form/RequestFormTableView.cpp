/*
 * Shows a grouped, scrolling table of row widgets whose contents come from the callbacks in
 * m_source. A full reload pools the existing cells by reuse identifier, rebuilds the sections from
 * the source, deletes the cells left in the pool, lays out the content, makes the lazy cells near
 * the viewport and then fills the rows. The shared state is m_sections, where a section's cells,
 * identifiers, heights and tops are parallel lists indexed by the same row. Row tops hold real
 * positions only after layoutContent, so layout has to come before any lazy cell is made or
 * placed. Scrolling and resizing later make more cells through materialiseVisible.
 */
#include "request_form/RequestFormTableView.h"

#include "platform/ui/Accessibility.h"

#include "platform/ui/SwipeToDelete.h"
#include "request_form/RequestFormCell.h"

#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr int kSideMargin = 0;
constexpr int kTitledHeader = 38;
constexpr int kPlainHeader = 18;
// Space below a section without footer text, which also separates it from the next section.
constexpr int kEmptyFooter = 8;
// The platform's light gray: two thirds white.
const QColor kHeaderText = QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3);

// The widgets of a row that Tab stops at (or could), in the order they are made.
QList<QWidget*> focusableWidgets(QWidget* cell)
{
    QList<QWidget*> widgets;
    // The cell goes first, so one that takes focus itself is a stop before its own controls. Only
    // the focus policy is tested: a hidden or disabled control gets its place in the order too.
    if (cell->focusPolicy() != Qt::NoFocus)
        widgets.append(cell);
    for (QWidget* child : cell->findChildren<QWidget*>()) {
        if (child->focusPolicy() != Qt::NoFocus)
            widgets.append(child);
    }
    return widgets;
}
} // namespace

RequestFormTableView::RequestFormTableView(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // layoutContent sets the content's size itself; a resizable widget would be stretched or
    // shrunk by the scroll area instead.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("tableContent"));
    // Without this the content would not paint the Window colour set below.
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, QColor(242, 242, 247));
    m_content->setPalette(palette);
    setWidget(m_content);
    m_content->installEventFilter(this);
    // Lazy rows have no cell until they come near the viewport, so each change of the scroll
    // position looks for rows to make, and fills them.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { materialiseVisible(); });
    verticalScrollBar()->setAccessibleName(QStringLiteral("Request"));
    m_swipe = new SwipeToDelete(this);
    m_swipe->watchBackground(m_content);
    // The path is looked up when the swipe asks, not stored with the row, because a reload may
    // have moved the cell. A source without canEditRow allows no deletion.
    m_swipe->setCanDelete([this](QWidget* row) {
        const IndexPath path = indexPathForCell(row);
        return path.isValid() && m_source.canEditRow && m_source.canEditRow(path);
    });
    // This only tells the source. The row stays in the table until the source's data has changed
    // and a reload follows.
    m_swipe->setDelete([this](QWidget* row) {
        const IndexPath path = indexPathForCell(row);
        if (path.isValid() && m_source.commitDelete)
            m_source.commitDelete(path);
    });
}

// Takes a cell into the table: under the content widget and watched for swipes. A null cell passes
// through, which lets buildSection store lazy rows without a special case.
RequestFormCell* RequestFormTableView::adopt(RequestFormCell* cell)
{
    if (cell == nullptr)
        return nullptr;
    // Setting a parent hides a widget and costs a pass over its children, so a cell already in
    // place is left alone. Cells are shown again by placeCell or layoutContent.
    if (cell->parentWidget() != m_content)
        cell->setParent(m_content);
    m_swipe->watchRow(cell);
    return cell;
}

QPushButton* RequestFormTableView::deleteButton() const
{
    return m_swipe->deleteButton();
}

// The swipe's row is asked for only while a Delete button exists; with none, there is no such row.
RequestFormCell* RequestFormTableView::rowShowingDelete() const
{
    return m_swipe->deleteButton() != nullptr
               ? qobject_cast<RequestFormCell*>(m_swipe->revealedRow())
               : nullptr;
}

int RequestFormTableView::numberOfRows(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return 0;
    return int(m_sections.at(section).cells.size());
}

RequestFormCell* RequestFormTableView::existingCell(const IndexPath& path) const
{
    if (path.section < 0 || path.section >= m_sections.size())
        return nullptr;
    const Section& section = m_sections.at(path.section);
    if (path.row < 0 || path.row >= section.cells.size())
        return nullptr;
    return section.cells.at(path.row);
}

RequestFormCell* RequestFormTableView::cellForRow(const IndexPath& path)
{
    if (RequestFormCell* cell = existingCell(path))
        return cell;
    // existingCell returns nullptr both for a lazy row without a cell and for a path outside the
    // table. The bounds are checked again here because materialise indexes the lists without
    // checking.
    if (path.section < 0 || path.section >= m_sections.size() || path.row < 0 ||
        path.row >= m_sections.at(path.section).cells.size())
        return nullptr;
    return materialise(path.section, path.row, true);
}

// Makes the cell of one row. The indexes must be valid, the row must have no cell yet, since the
// old pointer would be overwritten and its widget left behind, and layout must have run, since
// placeCell uses the row's top.
RequestFormCell* RequestFormTableView::materialise(int section, int row, bool fill)
{
    Section& s = m_sections[section];
    RequestFormCell* cell =
        m_source.makeCell ? m_source.makeCell(s.identifiers.at(row), m_content) : nullptr;
    // A source that makes nothing still gets a plain cell, so the result is not null and the row
    // is not tried again at the next scroll.
    if (cell == nullptr)
        cell = new RequestFormCell(s.identifiers.at(row));
    adopt(cell);
    // The cell is stored before the next steps: orderForKeyboard reads it back from m_sections,
    // and a configure callback can already find its path with indexPathForCell.
    s.cells[row] = cell;
    orderForKeyboard(section, row);
    placeCell(cell, section, row);
    if (fill)
        fillCell(cell, {section, row});
    return cell;
}

// Needs the row's cell to be stored in m_sections already. If rows 0 and 2 were made first and row
// 1 comes later, row 1's widgets are inserted after the last one of row 0, and row 2 then follows
// them.
void RequestFormTableView::orderForKeyboard(int section, int row)
{
    RequestFormCell* cell = m_sections.at(section).cells.at(row);
    const QList<QWidget*> widgets = focusableWidgets(cell);
    if (widgets.isEmpty())
        return;
    // A new widget joins the end of the window's order: it comes after the last focusable
    // widget of the nearest made row above instead, or after the table itself.
    QWidget* previous = nullptr;
    // Walks upwards through this section and then the earlier ones, each from its last row. Rows
    // without a cell or without focusable widgets are passed over, and an empty section starts at
    // -1 and is skipped.
    for (int s = section, r = row - 1; s >= 0 && previous == nullptr; --s) {
        const QList<RequestFormCell*>& cells = m_sections.at(s).cells;
        if (s != section)
            r = int(cells.size()) - 1;
        for (; r >= 0 && previous == nullptr; --r) {
            if (RequestFormCell* above = cells.at(r)) {
                const QList<QWidget*> focusable = focusableWidgets(above);
                previous = focusable.isEmpty() ? nullptr : focusable.constLast();
            }
        }
    }
    if (previous == nullptr)
        previous = focusPolicy() != Qt::NoFocus ? this : nullptr;
    if (previous == nullptr)
        return;
    // Each widget follows the one before it, which keeps the row's own controls in order.
    for (QWidget* widget : widgets) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

// Uses the top and height stored for the row, so it must follow layoutContent; buildSection leaves
// the tops at 0.
void RequestFormTableView::placeCell(RequestFormCell* cell, int section, int row)
{
    const Section& s = m_sections.at(section);
    cell->setGeometry(kSideMargin, s.tops.at(row), viewport()->width() - 2 * kSideMargin,
                      s.heights.at(row));
    cell->show();
}

void RequestFormTableView::materialiseVisible(bool fill)
{
    // The rows in view and a screen above and below, so scrolling finds them made.
    const int top = verticalScrollBar()->value() - viewport()->height();
    // With a viewport 600 high scrolled to 1000, the range is 400 to 2200: the visible 1000 to
    // 1600 and 600 more on each side.
    const int bottom = verticalScrollBar()->value() + 2 * viewport()->height();
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections.at(s);
        for (int r = 0; r < section.cells.size(); ++r) {
            // Cells are made once and kept when they scroll away, so the work here is only for
            // rows still without one.
            if (section.cells.at(r) != nullptr)
                continue;
            const int rowTop = section.tops.at(r);
            if (rowTop + section.heights.at(r) >= top && rowTop <= bottom)
                materialise(s, r, fill);
        }
    }
}

RequestFormTableView::IndexPath RequestFormTableView::indexPathForCell(const QWidget* cell) const
{
    // Needed for more than safety of the lookup: a null pointer would match the first lazy row
    // that has no cell and return its path.
    if (cell == nullptr)
        return {};
    for (int s = 0; s < m_sections.size(); ++s) {
        const qsizetype row = m_sections.at(s).cells.indexOf(cell);
        if (row >= 0)
            return {s, int(row)};
    }
    return {};
}

// Works from the stored tops and heights, so it also finds lazy rows that have no cell yet. Points
// on headers, footers or beside the content give an invalid path.
RequestFormTableView::IndexPath
RequestFormTableView::indexPathForRowAtPoint(const QPoint& viewportPoint) const
{
    const QPoint point = m_content->mapFrom(viewport(), viewportPoint);
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections.at(s);
        for (int r = 0; r < section.cells.size(); ++r) {
            const int top = section.tops.at(r);
            // The lower edge is excluded: with rows at 38 and 82, both 44 high, the point 82
            // belongs to the second row alone.
            if (point.y() >= top && point.y() < top + section.heights.at(r) && point.x() >= 0 &&
                point.x() < m_content->width())
                return {s, r};
        }
    }
    return {};
}

// Makes and fills the missing cells of the whole table, wherever it is scrolled, so the cost grows
// with the number of lazy rows.
QList<RequestFormCell*> RequestFormTableView::visibleCells()
{
    QList<RequestFormCell*> cells;
    for (int s = 0; s < m_sections.size(); ++s) {
        for (int r = 0; r < m_sections.at(s).cells.size(); ++r)
            cells.append(cellForRow({s, r}));
    }
    return cells;
}

RequestFormCell* RequestFormTableView::firstCellWithIdentifier(const QString& identifier)
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const qsizetype row = m_sections.at(s).identifiers.indexOf(identifier);
        if (row >= 0)
            return cellForRow({s, int(row)});
    }
    return nullptr;
}

RequestFormCell* RequestFormTableView::madeCellWithIdentifier(const QString& identifier) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const qsizetype row = m_sections.at(s).identifiers.indexOf(identifier);
        if (row >= 0)
            return existingCell({s, int(row)});
    }
    return nullptr;
}

QLabel* RequestFormTableView::headerLabel(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).header.data()
                                                       : nullptr;
}

QLabel* RequestFormTableView::footerLabel(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).footer.data()
                                                       : nullptr;
}

// Rebuilds one section in place. Cells are taken out of the pool as rows claim them by identifier,
// so what remains afterwards is unused and is the caller's to delete. The caller must have pooled
// the section's old cells beforehand, because the lists are cleared here, and must call
// layoutContent afterwards.
void RequestFormTableView::buildSection(int index, Section& section,
                                        QHash<QString, QList<RequestFormCell*>>& pool)
{
    const int rows = m_source.numberOfRows ? qMax(0, m_source.numberOfRows(index)) : 0;
    section.title = m_source.headerTitle ? m_source.headerTitle(index) : std::nullopt;
    section.headerHeight = m_source.headerHeight ? m_source.headerHeight(index) : -1;
    section.footerText = m_source.footerTitle ? m_source.footerTitle(index) : QString();
    const auto takeLabel = [this]() {
        if (!m_spareLabels.isEmpty())
            return m_spareLabels.takeLast();
        auto* label = new QLabel(m_content);
        // Disclaimers and titles are the system's texts or the server's: plain text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kHeaderText);
        label->setPalette(palette);
        return label;
    };
    // A label only for a text to show: most sections have no title or no footer.
    // A header heads its section's rows; labels are shared by headers and footers.
    const auto holdText = [this, &takeLabel](QPointer<QLabel>& label, const QString& text,
                                             QAccessible::Role role) {
        // A label no longer needed is hidden and kept as a spare for any later header or footer,
        // rather than deleted.
        if (text.isEmpty()) {
            if (label) {
                label->hide();
                m_spareLabels.append(label.data());
                label = nullptr;
            }
            return;
        }
        if (!label)
            label = takeLabel();
        label->setText(text);
        // A spare label may have served as a footer before and now become a header, so its role is
        // checked at each use and set only when it differs.
        if (Accessibility::roleOf(label) != role)
            Accessibility::setRole(label, role);
    };
    // Only the label gets the upper-case text; section.title keeps the source's own.
    holdText(section.header, section.title.value_or(QString()).toUpper(), QAccessible::Heading);
    holdText(section.footer, section.footerText, QAccessible::StaticText);
    section.cells.clear();
    section.identifiers.clear();
    section.heights.clear();
    section.tops.clear();
    for (int row = 0; row < rows; ++row) {
        // A source that reports rows must supply this callback, as it is called without the test
        // that the other callbacks here get.
        const QString identifier = m_source.identifier(index, row);
        RequestFormCell* cell = nullptr;
        QList<RequestFormCell*>& spare = pool[identifier];
        // Noted before the pool is touched: a reused cell already has its place in the Tab order,
        // and only a new one needs to be put there.
        const bool made = spare.isEmpty();
        // Taken from the front, so the first rows keep their cells: with three pooled cells of one
        // identifier and two such rows now, the third is left over. A lazy row takes a pooled cell
        // as well.
        if (!spare.isEmpty())
            cell = spare.takeFirst();
        else if (!m_source.lazy || !m_source.lazy(identifier))
            cell = m_source.makeCell ? m_source.makeCell(identifier, m_content) : nullptr;
        // A lazy row stays without a cell at this point; any other row must have one.
        if (cell == nullptr && (!m_source.lazy || !m_source.lazy(identifier)))
            cell = new RequestFormCell(identifier);
        section.cells.append(adopt(cell));
        if (made && cell != nullptr)
            orderForKeyboard(index, row);
        section.identifiers.append(identifier);
        // Whole pixels let the tops add up without gaps; 44.5 becomes 45. Without a rowHeight
        // callback each row is 44 high.
        section.heights.append(
            int(std::lround(m_source.rowHeight ? m_source.rowHeight(index, row) : 44.0)));
        // A placeholder that keeps the lists equally long until layoutContent writes the real top.
        section.tops.append(0);
    }
}

void RequestFormTableView::reloadData()
{
    if (!m_source.numberOfSections)
        return;
    // Rows may move or go: a revealed Delete button belongs to none of them any more.
    m_swipe->takeBack();
    // Cells in table order, by identifier: the rows that come back take them in the same order.
    QHash<QString, QList<RequestFormCell*>> pool;
    // Pooled under the cell's own reuseIdentifier but looked up under the source's identifier, so
    // a cell is reused only if it reports the identifier it was made for.
    for (Section& section : m_sections) {
        for (RequestFormCell* cell : std::as_const(section.cells)) {
            if (cell != nullptr)
                pool[cell->reuseIdentifier()].append(cell);
        }
    }
    const int count = qMax(0, m_source.numberOfSections());
    // Sections that are gone give their labels to the spares. Their cells are in the pool already
    // and may be taken by rows of other sections.
    while (m_sections.size() > count) {
        Section gone = m_sections.takeLast();
        for (QLabel* label : {gone.header.data(), gone.footer.data()}) {
            if (label != nullptr) {
                label->hide();
                m_spareLabels.append(label);
            }
        }
    }
    m_sections.resize(count);
    for (int s = 0; s < count; ++s)
        buildSection(s, m_sections[s], pool);
    for (const QList<RequestFormCell*>& unused : std::as_const(pool)) {
        // Hidden at once but deleted later, so a reload started from a signal of such a cell does
        // not destroy it while its own code is running.
        for (RequestFormCell* cell : unused)
            cell->hide(), cell->deleteLater();
    }
    layoutContent();
    // Every row is filled once below, the new cells with the others.
    materialiseVisible(false);
    // Lazy rows still without a cell are passed as nullptr, so the source sees each row at a
    // reload.
    for (int s = 0; s < count; ++s) {
        for (int r = 0; r < m_sections.at(s).cells.size(); ++r)
            fillCell(m_sections.at(s).cells.at(r), {s, r});
    }
}

void RequestFormTableView::reloadSection(int section)
{
    if (section < 0 || section >= m_sections.size())
        return;
    m_swipe->takeBack();
    // The pool holds this section's cells alone, so its new rows cannot take a cell from another
    // section.
    QHash<QString, QList<RequestFormCell*>> pool;
    for (RequestFormCell* cell : std::as_const(m_sections[section].cells)) {
        if (cell != nullptr)
            pool[cell->reuseIdentifier()].append(cell);
    }
    buildSection(section, m_sections[section], pool);
    for (const QList<RequestFormCell*>& unused : std::as_const(pool)) {
        for (RequestFormCell* cell : unused)
            cell->hide(), cell->deleteLater();
    }
    // The whole content is laid out, since a changed row count or height moves the sections below.
    layoutContent();
    materialiseVisible();
    for (int r = 0; r < m_sections.at(section).cells.size(); ++r)
        fillCell(m_sections.at(section).cells.at(r), {section, r});
}

// The row's height and identifier are not asked for again. If either may have changed,
// reloadSection or reloadData is needed.
void RequestFormTableView::reloadRow(const IndexPath& path)
{
    if (path.section < 0 || path.section >= m_sections.size() || path.row < 0 ||
        path.row >= m_sections.at(path.section).cells.size())
        return;
    fillCell(existingCell(path), path);
}

void RequestFormTableView::fillCell(RequestFormCell* cell, const IndexPath& path)
{
    if (!m_source.configure)
        return;
    // The callback must accept a null cell, which it gets for a lazy row not made yet.
    m_source.configure(cell, path);
    // A row filled again may read otherwise: a screen reader that read it hears so.
    if (cell != nullptr)
        cell->textsChanged();
}

// A given height wins, and 0 counts as given: layoutContent then hides the label. With -1, a
// section with a title gets 38 and one without gets 18.
int RequestFormTableView::headerHeightOf(const Section& section) const
{
    if (section.headerHeight >= 0)
        return int(std::lround(section.headerHeight));
    return section.title && !section.title->isEmpty() ? kTitledHeader : kPlainHeader;
}

int RequestFormTableView::footerHeightOf(const Section& section, int width) const
{
    if (section.footerText.isEmpty() || !section.footer)
        return kEmptyFooter;
    // The 30 is the label's side margins, 15 each. Text that wraps to 40 high gives a footer of
    // 56; layoutContent puts the label 6 down and makes it 44 high, which leaves 6 below.
    return section.footer->heightForWidth(width - 30) + 16;
}

// Stacks the sections from the top with one running y. A header of 38, two rows of 44 and an empty
// footer of 8 give tops 38 and 82, and the next section starts at 134.
void RequestFormTableView::layoutContent()
{
    const int width = viewport()->width() - 2 * kSideMargin;
    int y = 0;
    for (Section& section : m_sections) {
        const int headerHeight = headerHeightOf(section);
        if (section.header) {
            section.header->setGeometry(15, y, width - 30, headerHeight);
            section.header->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            section.header->setVisible(headerHeight > 0);
        }
        y += headerHeight;
        for (int r = 0; r < section.cells.size(); ++r) {
            // Set for rows without a cell too, because materialiseVisible and
            // indexPathForRowAtPoint rely on it.
            section.tops[r] = y;
            if (RequestFormCell* cell = section.cells.at(r)) {
                cell->setGeometry(kSideMargin, y, width, section.heights.at(r));
                cell->show();
            }
            y += section.heights.at(r);
        }
        const int footerHeight = footerHeightOf(section, width);
        if (section.footer) {
            section.footer->setGeometry(15, y + 6, width - 30, footerHeight - 12);
            section.footer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            section.footer->show();
        }
        y += footerHeight;
    }
    m_content->resize(viewport()->width(), qMax(y, 1));
}

int RequestFormTableView::contentHeight() const
{
    return m_content->height();
}

void RequestFormTableView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    // Stops dragging the bar; wheelEvent checks the flag for the wheel. Scrolling from code still
    // works.
    verticalScrollBar()->setEnabled(enabled);
}

void RequestFormTableView::scrollToContentOffset(int y)
{
    // The scroll bar limits the value to its range, so an offset past the end stops at the end.
    verticalScrollBar()->setValue(y);
}

void RequestFormTableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Row widths and the wrapped footers' heights depend on the viewport's width, and a taller
    // viewport brings more lazy rows into range.
    layoutContent();
    materialiseVisible();
}

void RequestFormTableView::wheelEvent(QWheelEvent* event)
{
    if (!m_scrollEnabled) {
        // Accepted although nothing scrolls; otherwise the event would go on to the parent, which
        // might scroll instead.
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

bool RequestFormTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_tapHandler) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is in the watched widget's coordinates and the handler expects the viewport's.
        // A false answer consumes the press, so the widget does not get it.
        if (widget != nullptr &&
            !m_tapHandler(widget->mapTo(viewport(), mouse->position().toPoint()))) {
            event->accept();
            return true;
        }
    }
    // The base class watches the content's size here to update the scroll bars; without this call
    // they would not follow layoutContent's resize.
    return QScrollArea::eventFilter(watched, event);
}
