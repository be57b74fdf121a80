#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/ViewController.h"
#include "store/OrderTemplate.h"

#include <memory>

class FetchedResultsController;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SearchBar;

// The template list, presented from the request form: the templates by name, filtered when
// Search is pressed or the search is cancelled, deleted by a swipe, one checked by a tap. Done
// loads the checked template into a new request (TemplateLoading) and opens a new form, or,
// when it could not be loaded, opens none and the list stays; Cancel changes nothing.
class TemplateSelection : public ViewController
{
    Q_OBJECT
public:
    explicit TemplateSelection(QWidget* parent = nullptr);
    ~TemplateSelection() override;

    // The outlets, made when the view loads.
    QScrollArea* tableView = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* doneButton = nullptr;
    QLabel* used_templates = nullptr;
    QLabel* of_label = nullptr;
    QLabel* templates_label = nullptr;
    QWidget* odNavBar = nullptr;
    QLabel* odNavBarTitle = nullptr;
    SearchBar* topSearchBar = nullptr;

    int checkedCell = -1; // the checked row, or none
    FetchRequest territoryFetchRequest;
    QList<ManagedObject> fsaFoundList;
    OptionalText globalBaseUrl;

    // The current result set, built when there is none.
    FetchedResultsController* fetchedResultsController();
    // Drop the result set and show the rows again (Search, Cancel).
    void rebuildResultSet();
    void reloadData();

    int numberOfRows();
    OrderTemplate templateAt(int row);
    // A row's texts as shown: title, subtitle, and whether it carries the check mark.
    struct RowTexts
    {
        QString title;
        QString subtitle;
        bool checked = false;
    };
    RowTexts rowTexts(int row);
    QWidget* cellForRow(int row) const;

    void didSelectRow(int row);
    // The swipe's Delete: the template and its lines go as one unit, or the row stays.
    void commitDelete(int row);

    void cancelClicked();
    void doneButtonClicked();

    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void buildViews();
    void applyColours();
    void searchEditingBegan();
    void searchEditingEnded();
    void searchCancelled();
    void updateCount();

    std::unique_ptr<FetchedResultsController> m_fetchedResultsController;
    QVBoxLayout* m_rows = nullptr;
    QList<QWidget*> m_cells;
};
