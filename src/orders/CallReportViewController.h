#pragma once

#include "platform/ui/ViewController.h"
#include "store/Order.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// A stored call report, read-only: its heading (date and reference), the HCP it was made for,
// its lines, and a way back to the order list.
class CallReportViewController : public ViewController
{
    Q_OBJECT
public:
    explicit CallReportViewController(QWidget* parent = nullptr);

    void setCallReport(const Order& order);
    Order callReport() const { return m_order; }

    // The texts shown (heading, HCP, then one per line), for tests.
    QStringList shownTexts() const;
    QPushButton* backButton() const { return m_back; }

protected:
    void viewDidLoad() override;

private:
    void refresh();

    Order m_order;
    QLabel* m_heading = nullptr;
    QLabel* m_hcp = nullptr;
    QVBoxLayout* m_lines = nullptr;
    QPushButton* m_back = nullptr;
};
