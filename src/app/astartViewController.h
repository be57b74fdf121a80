#pragma once

#include "platform/ui/ViewController.h"

// A plain start screen used by the storyboard: white navigation-bar title, no status bar.
class astartViewController : public ViewController
{
    Q_OBJECT
public:
    explicit astartViewController(QWidget* parent = nullptr);
    bool prefersStatusBarHidden() const override { return true; }

protected:
    void viewDidLoad() override;
};
