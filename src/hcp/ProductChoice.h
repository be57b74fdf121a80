#pragma once

#include "hcp/ProductChoiceRules.h"
#include "platform/ui/ViewController.h"

class PickerBar;
class ProductListModel;
class QListView;
class QPushButton;
class SearchBar;

// The request form's product picker: the allocations of the request's territory, or for a
// disbursement the batches of the representative's stock; one checked row is added as a
// working line unless the request already has it. The search filters when Search is pressed.
class ProductChoice : public ViewController
{
    Q_OBJECT
public:
    static inline const QString cacheName = QStringLiteral("MasterProduct");

    explicit ProductChoice(QWidget* parent = nullptr);

    ProductListModel* model() const { return m_model; }
    QListView* tableView() const { return m_tableView; }
    SearchBar* searchBar() const { return m_searchBar; }
    QPushButton* DoneButton() const;
    QPushButton* cancelButton() const;
    int checkedCell() const;

    // A tap on a row.
    void didSelectRow(int row);
    // The Done and Cancel buttons: back to a new form through the segues.
    bool doneTapped();
    bool cancelTapped();
    // The picker's own actions: add the checked product and close / close without a change.
    bool btn_done();
    void btn_cancel();

    bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void rebuildList();
    void searchBarShouldBeginEditing();
    void searchBarCancelButtonClicked();
    void endSearch();
    // The checked row added as a working line unless the request has it already; false (with
    // the refusal shown when it is a duplicate) otherwise.
    bool addCheckedProduct(ProductChoiceRules::ConfirmPath path);

    bool m_disbursement = false;
    PickerBar* m_bar = nullptr;
    ProductListModel* m_model = nullptr;
    QListView* m_tableView = nullptr;
    SearchBar* m_searchBar = nullptr;
};
