#pragma once

#include "orders/RequestFormInputs.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

#include <QStringList>

#include <memory>

class AppDelegate;
class OrderCell;
class OrderViewController;
class TabBarController;
class TestSandbox;
class Window;

// Stands in for the request form, which this version does not have: it records what the
// screen that opened it handed over.
class RecordingForm : public ViewController, public RequestFormInputs
{
    Q_OBJECT
public:
    void setMoDATA(const ManagedObject& order) override { moDATA = order; }
    void setDisbursementView(const OptionalText& value) override { disbursementView = value; }

    ManagedObject moDATA;
    OptionalText disbursementView;
};

// The application signed in on the Orders tab, offline unless told otherwise, with the
// storyboard's request form replaced by the recording one.
class OrdersScreenFixture
{
public:
    OrdersScreenFixture();
    ~OrdersScreenFixture();

    // Settings and stored data go in before; then the application starts and shows the tab.
    void start(const QString& client = QStringLiteral("demo"));
    OrderViewController* screen() const;
    AppDelegate* app() const { return m_app.get(); }
    Window* window() const { return m_window.get(); }
    TabBarController* tabs() const;
    const Storyboard& board() const { return m_board; }

    // The form the list opened (nullptr when none is shown).
    RecordingForm* presentedForm() const;
    ViewController* presented() const;
    // The texts of the cells in view: "600|601", "602|603", "604|606" per row.
    QStringList visibleRows() const;
    // The rows of one order's card, scrolled to the top of the table.
    QStringList cardRows(const QString& reference) const;
    // The summary cell of the order with this reference in view (scrolled to).
    OrderCell* summaryOf(const QString& reference) const;
    // Taps a summary's "View Details".
    bool viewDetails(const QString& reference) const;

    static QStringList alert();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
    Storyboard m_board;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Window> m_window;
};
