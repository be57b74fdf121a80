#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/ViewController.h"

#include <QList>

class HcpListModel;
class PickerBar;
class QListView;
class QPushButton;
class SearchBar;

// The request form's HCP picker: every HCP in one alphabetical list with the five-scope search
// of the HCP list; one row is checked and Done hands the HCP, its ship-to, territory, carrier
// and delivery estimate to a new request form (after the draft check and the postal-area
// lookup with its territory-change warning). Cancel returns to a new form without a choice.
class HcpChoice : public ViewController
{
    Q_OBJECT
public:
    static inline const QString cacheName = QStringLiteral("HcpChoice");

    explicit HcpChoice(QWidget* parent = nullptr);

    HcpListModel* model() const { return m_model; }
    QListView* tableView() const { return m_tableView; }
    SearchBar* searchBar() const { return m_searchBar; }
    QPushButton* btn_done() const;
    QPushButton* cancelButton() const;

    // The checked row, or -1.
    int checkedCell() const;
    OptionalText userMadeSelection;
    QList<ManagedObject> fsaFoundList;
    QList<ManagedObject> draftFoundList;

    // A tap on a row.
    void didSelectRow(int row);
    // The Done and Cancel buttons.
    bool doneTapped();
    bool cancelTapped();
    // Closes the picker without a choice.
    void btn_cancel();

    bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void restartSearch();
    void searchBarShouldBeginEditing();
    void searchBarShouldEndEditing();
    void searchBarCancelButtonClicked();

    PickerBar* m_bar = nullptr;
    HcpListModel* m_model = nullptr;
    QListView* m_tableView = nullptr;
    SearchBar* m_searchBar = nullptr;
    QWidget* m_header = nullptr;
};
