#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

// A modal progress card over its host that can run a function on a background thread while it
// shows: spinning, or determinate from 0 to 1, or a custom view, with a title and a detail line.
// The overlay never waits for its work: destroyed (with its screen) while the work runs, it
// lets the work end by itself and gets nothing of it. The setters may be called from another
// thread while the overlay is sure to exist (the change reaches the widget on the main thread);
// work that may outlive it reaches it through a guard made on the main thread
// (MainQueue::async with a QPointer).
class ProgressOverlay : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Indeterminate, Determinate, CustomView, Text };

    explicit ProgressOverlay(QWidget* host);

    void setMode(Mode mode);
    void setLabelText(const QString& text);
    void setDetailsLabelText(const QString& text);
    void setProgress(double progress);
    void setCustomView(QWidget* view); // main thread
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    Mode mode() const { return m_mode; }
    QString labelText() const { return m_labelText; }
    QString detailsLabelText() const { return m_detailsText; }
    double progress() const { return m_progress; }
    bool isExecuting() const { return m_executing; }

    void showAnimated(bool animated);
    void hideAnimated(bool animated);
    // Shows the overlay, runs work on a background thread, hides when it returns (if the overlay
    // still exists then).
    void showWhileExecuting(std::function<void()> work, bool animated);

signals:
    void workFinished();
    void wasHidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onMain(std::function<void()> fn);
    void refresh();

    Mode m_mode = Mode::Indeterminate;
    QString m_labelText;
    QString m_detailsText;
    double m_progress = 0.0;
    bool m_removeOnHide = false;
    int m_spin = 0;
    QTimer* m_spinner = nullptr;
    QPointer<QWidget> m_customView;
    QLabel* m_label = nullptr;
    QLabel* m_details = nullptr;
    bool m_executing = false;
};
