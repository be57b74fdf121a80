#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QToolBar;
class QToolButton;

// The widgets of the synchronisation screen: the top view the progress overlays cover (the
// last-load stamps, the Reload, profile and report buttons, the pending-order list) and the
// toolbar (view tag 889) with the centred Sync item.
class SyncView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int toolbarTag = 889;

    explicit SyncView(QWidget* parent = nullptr);

    QWidget* synctopview = nullptr;
    QListWidget* syncTableView = nullptr;
    QLabel* _hcp_stamp = nullptr;
    QLabel* _data_stamp = nullptr;
    QLabel* lastHcpUpdateDate = nullptr;
    QLabel* lastDataUpdateDate = nullptr;
    QLabel* pendingTitle = nullptr;
    QLabel* emptyNote = nullptr;
    QPushButton* btnLoadHCPs = nullptr;   // "Reload"
    QPushButton* btnReloadData = nullptr; // "Reload(Old)": no action of its own, kept hidden
    QPushButton* btnProfile = nullptr;
    QPushButton* btnReport = nullptr;
    QPushButton* RmvOrdersBttn = nullptr;
    QPushButton* btn_snd_support_outlet = nullptr;
    QPushButton* info_button = nullptr;
    QLabel* act_indicator_large = nullptr;
    QToolBar* toolbar = nullptr;
    QToolButton* btnSync = nullptr;

    // The toolbar in its online or offline colours, with the Sync item's image and tint.
    void applyToolbar(bool online, const QString& syncTitle);
    bool toolbarOnline() const { return m_online; }
    // After a turn the Sync item is as wide as the view, within the toolbar's margins, and
    // stays so as the view is resized: it takes the spaces beside it, so it never grows wider
    // than the toolbar holds (and into its overflow).
    void setSyncItemSpansView();

private:
    bool m_online = false;
    QList<QAction*> m_syncSpaces;
};
