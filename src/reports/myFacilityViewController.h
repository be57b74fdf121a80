#pragma once

#include "platform/ui/ViewController.h"
#include "reports/FacilityGrid.h"

#include <QStringList>

#include <optional>

class CollectionView;
class OrientationFollower;

// The orders-by-facility report: the order lines of the representative's products, one grid
// row per line, sorted by facility, product and newest first, under a pinned header row and
// facility column. Online only; the data is loaded once, before the grid is first laid out.
// Both calls carry the server-trust rule.
class myFacilityViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr double portraitBottomInset = 5;
    static constexpr double landscapeBottomInset = 260;

    explicit myFacilityViewController(QWidget* parent = nullptr);

    CollectionView* collectionView = nullptr;
    QString globalBaseUrl;
    // Absent until the allocation reply is read.
    std::optional<QStringList> arrayProductsID;

    void getCurrentProductsFromAllocation();
    void getOrdersByFacilityDataAsync();
    void doLayoutForOrientation();
    void didRotateFromInterfaceOrientation(int fromOrientation);

    const FacilityGrid& grid() const { return m_grid; }
    QList<FacilityReport::Record> storeRcdsJSON() const { return m_grid.records(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FacilityGrid m_grid;
    OrientationFollower* m_orientationFollower;
};
