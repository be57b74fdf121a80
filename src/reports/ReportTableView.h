#pragma once

#include <QListView>
#include <QMap>
#include <QPixmap>
#include <QString>

class QStandardItemModel;

// The sectioned table of the usage, team and territory allocation reports, painted (no widget
// per row): a section header (the section's name upper-cased, bold, light grey, 44 high) and
// rows of one of three cell prototypes, whose labels are found by view tag:
// - "_AllocationHeader" and "_Allocation": the name and five figures (tags 201-207, 101-107);
// - "_Level1": a title (tag 1) on the left and a detail (tag 2) on the right.
// Texts are plain text. The rows are the list rows of AccessibleRows: a row reads as its labels
// in the order they are drawn, left to right, from the same placing as the painting, described
// by the titles of their columns (an allocation section's column titles, else the section's
// own); section headers and the allocation sections' column titles read as headings; no row
// has an action, a tap on one does nothing. A background image shows behind the rows (the offline
// cloud).
class ReportTableView : public QListView
{
    Q_OBJECT
public:
    static constexpr int sectionHeaderHeight = 44;
    static constexpr int rowHeight = 44;
    static constexpr int titleTag = 1;
    static constexpr int detailTag = 2;

    static inline const QString allocationHeader = QStringLiteral("_AllocationHeader");
    static inline const QString allocationRow = QStringLiteral("_Allocation");
    static inline const QString level1 = QStringLiteral("_Level1");

    struct Cell
    {
        QString prototype;
        QMap<int, QString> labels; // by view tag
    };
    struct Section
    {
        QString name;
        QList<Cell> rows;
        // The title of the column of each label tag of the rows; an allocation section's rows
        // take the titles of its heading row where it gives none.
        QMap<int, QString> columns = {};
    };

    explicit ReportTableView(QWidget* parent = nullptr);

    void setSections(const QList<Section>& sections);
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    // What the section header shows (the name upper-cased).
    QString headerText(int section) const;
    QString prototype(int section, int row) const;
    QString labelText(int section, int row, int tag) const;

    // A centred image at the given opacity behind the rows; an empty name removes it.
    void setBackgroundImage(const QString& name, double opacity);
    QString backgroundImageName() const { return m_backgroundName; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Section> m_sections;
    QStandardItemModel* m_model;
    QPixmap m_background;
    double m_backgroundOpacity = 1.0;
    QString m_backgroundName;
};
