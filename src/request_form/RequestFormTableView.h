#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class RequestFormCell;
class SwipeToDelete;

// The request form's table: grouped sections with their header and footer texts and rows of
// fixed heights, every row a cell widget that stays while a row of its identifier is in the
// table and is filled again at every reload. Cells are laid out top to bottom in the scroll
// area's content. Rows the source calls lazy (the many product lines) get their cell when they
// come into view or are asked for; until then their filling sees no cell. Asking for every
// cell (visibleCells) makes them all, so every row counts as a visible cell. Tab goes through the
// rows' controls in the order the rows show, however late a row's cell was made.
class RequestFormTableView : public QScrollArea
{
    Q_OBJECT
public:
    struct IndexPath
    {
        int section = -1;
        int row = -1;
        bool isValid() const { return section >= 0 && row >= 0; }
        friend bool operator==(const IndexPath&, const IndexPath&) = default;
    };

    // What the table asks its data source.
    struct Source
    {
        std::function<int()> numberOfSections;
        std::function<int(int section)> numberOfRows;
        std::function<QString(int section, int row)> identifier;
        std::function<double(int section, int row)> rowHeight;
        std::function<std::optional<QString>(int section)> headerTitle;
        std::function<double(int section)> headerHeight; // below 0: the title's own height
        std::function<QString(int section)> footerTitle;
        // Made straight into the table's content (parent): moving a made cell there costs it
        // another pass over its widgets.
        std::function<RequestFormCell*(const QString& identifier, QWidget* parent)> makeCell;
        // cell is nullptr for a lazy row that has no cell yet.
        std::function<void(RequestFormCell* cell, const IndexPath& path)> configure;
        std::function<bool(const QString& identifier)> lazy;
        // The delete swipe: whether a row may go now, and its deletion.
        std::function<bool(const IndexPath& path)> canEditRow;
        std::function<void(const IndexPath& path)> commitDelete;
    };

    explicit RequestFormTableView(QWidget* parent = nullptr);

    void setSource(Source source) { m_source = std::move(source); }

    // Asks the source again for everything, keeps the cells whose identifiers still appear (in
    // order) and fills every cell.
    void reloadData();
    // Fills one cell again, nothing else.
    void reloadRow(const IndexPath& path);
    // Rebuilds one section's rows (counts may change) without touching the others' cells.
    void reloadSection(int section);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    // Makes (and fills) a lazy row's cell when it has none.
    RequestFormCell* cellForRow(const IndexPath& path);
    // The cell when the row has one; nullptr otherwise.
    RequestFormCell* existingCell(const IndexPath& path) const;
    IndexPath indexPathForCell(const QWidget* cell) const;
    // The row under a point of the table's viewport; invalid for none.
    IndexPath indexPathForRowAtPoint(const QPoint& viewportPoint) const;
    QList<RequestFormCell*> visibleCells();
    // The cell of the first row with the identifier (made when lazy), or nullptr.
    RequestFormCell* firstCellWithIdentifier(const QString& identifier);
    // The same without making it: nullptr while a lazy row has no cell.
    RequestFormCell* madeCellWithIdentifier(const QString& identifier) const;
    // The section's title and footer labels; nullptr for a section without the text.
    QLabel* headerLabel(int section) const;
    QLabel* footerLabel(int section) const;

    int contentHeight() const;
    // Scrolling by the user (and the bar) on or off.
    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool bounces() const { return m_bounces; }
    void scrollToContentOffset(int y);

    // The tap recogniser: asked at every press on the table with the press's point in the
    // viewport; false cancels the touch.
    void setTapHandler(std::function<bool(const QPoint& viewportPoint)> handler)
    {
        m_tapHandler = std::move(handler);
    }

    // The Delete button a swipe revealed on a row, or nullptr.
    QPushButton* deleteButton() const;
    RequestFormCell* rowShowingDelete() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Section
    {
        QPointer<QLabel> header;
        QPointer<QLabel> footer;
        QList<RequestFormCell*> cells; // nullptr: a lazy row without its cell yet
        QList<QString> identifiers;
        QList<int> heights;
        QList<int> tops; // in the content
        std::optional<QString> title;
        double headerHeight = -1;
        QString footerText;
    };

    void buildSection(int index, Section& section, QHash<QString, QList<RequestFormCell*>>& pool);
    void layoutContent();
    // Makes the cells of the lazy rows within the viewport (and a screen around it).
    // Makes the cells of the rows in view; fill: and fills them (a reload fills every row after).
    void materialiseVisible(bool fill = true);
    RequestFormCell* materialise(int section, int row, bool fill);
    // The data source's filling of a row (nothing for a row without a cell).
    void fillCell(RequestFormCell* cell, const IndexPath& path);
    void placeCell(RequestFormCell* cell, int section, int row);
    // Puts a new cell's focusable widgets in the keyboard's order after the row above it.
    void orderForKeyboard(int section, int row);
    RequestFormCell* adopt(RequestFormCell* cell);
    int headerHeightOf(const Section& section) const;
    int footerHeightOf(const Section& section, int width) const;

    Source m_source;
    QWidget* m_content = nullptr;
    QList<Section> m_sections;
    QList<QLabel*> m_spareLabels;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    std::function<bool(const QPoint&)> m_tapHandler;
    SwipeToDelete* m_swipe = nullptr;
};
