#pragma once

#include "platform/ui/ViewController.h"

// Stands in a tab whose screen this version does not have yet.
class PlaceholderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString& title, QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
};
