/*
 * Builds the widgets of the synchronisation screen and restyles its toolbar as connectivity
 * changes. The constructor stacks a stamp card, a row of buttons, the pending list with its empty
 * note, and below them the toolbar. Most texts are left blank for the owning controller, which
 * fills them and connects the buttons through the public pointers. The constructor ends in the
 * offline look, so the toolbar is presentable before any check has run.
 */
#include "sync/SyncView.h"

#include "platform/ui/ImageLibrary.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewTags.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The parent owns the returned button. Its title is set later by the controller, and the minimum
// height keeps it easy to touch even while it is blank.
QPushButton* button(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    return b;
}

// Plain text is forced because a label otherwise guesses the format, and a text with angle
// brackets could be drawn as markup.
QLabel* caption(QWidget* parent, const QString& style)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}
} // namespace

SyncView::SyncView(QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    synctopview = new QWidget(this);
    synctopview->setObjectName(u"synctopview"_s);
    auto* top = new QVBoxLayout(synctopview);
    top->setContentsMargins(32, 24, 32, 16);
    top->setSpacing(14);

    auto* card = new QWidget(synctopview);
    card->setObjectName(u"stampCard"_s);
    // Selected by object name so that the white rounded background stays on the card and is not
    // inherited by the labels in it.
    card->setStyleSheet(u"#stampCard { background: white; border-radius: 12px; }"_s);
    auto* stamps = new QHBoxLayout(card);
    stamps->setContentsMargins(20, 16, 20, 16);
    const QString captionStyle = u"color: #6e6e73; font-size: 12px; font-weight: 600;"_s;
    const QString stampStyle = u"color: #1c1c1e; font-size: 20px; font-weight: 600;"_s;
    // Takes the pointers by reference, so one call creates both labels and fills the two members.
    // The equal stretch gives each column half of the card.
    auto column = [&](QLabel*& head, QLabel*& stamp) {
        auto* box = new QVBoxLayout();
        head = caption(card, captionStyle);
        stamp = caption(card, stampStyle);
        // The caption labels its stamp: a screen reader reads the stamp with it.
        head->setBuddy(stamp);
        box->addWidget(head);
        box->addWidget(stamp);
        stamps->addLayout(box, 1);
    };
    column(lastHcpUpdateDate, _hcp_stamp);
    column(lastDataUpdateDate, _data_stamp);
    // A fixed height keeps the card at its natural size and leaves the spare room to the list.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    top->addWidget(card);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    btnLoadHCPs = button(synctopview, u"btnLoadHCPs"_s);
    btnLoadHCPs->setStyleSheet(
        u"QPushButton { background: #0f63ad; color: white; border-radius: 8px; padding: 0 24px;"
        " font-size: 15px; font-weight: 600; } QPushButton:disabled { background: #9bb7d0; }"_s);
    btnReloadData = button(synctopview, u"btnReloadData"_s);
    btnProfile = button(synctopview, u"btnProfile"_s);
    btnReport = button(synctopview, u"btnReport"_s);
    RmvOrdersBttn = button(synctopview, u"RmvOrdersBttn"_s);
    btn_snd_support_outlet = button(synctopview, u"btn_snd_support_outlet"_s);
    info_button = button(synctopview, u"info_button"_s);
    const QString plain = u"QPushButton { background: white; color: #0f63ad; border: 1px solid "
                          "#0f63ad; border-radius: 8px; padding: 0 18px; font-size: 15px; }"_s;
    for (QPushButton* b :
         {btnReloadData, btnProfile, btnReport, RmvOrdersBttn, btn_snd_support_outlet, info_button})
        b->setStyleSheet(plain);
    buttons->addWidget(btnLoadHCPs);
    buttons->addWidget(btnReloadData);
    buttons->addStretch(1);
    buttons->addWidget(btnReport);
    buttons->addWidget(btnProfile);
    buttons->addWidget(RmvOrdersBttn);
    buttons->addWidget(btn_snd_support_outlet);
    buttons->addWidget(info_button);
    // A label without text, so the accessible name is the only thing a screen reader has to
    // announce.
    act_indicator_large = caption(synctopview, QString());
    act_indicator_large->setAccessibleName(u"Busy"_s);
    buttons->addWidget(act_indicator_large);
    top->addLayout(buttons);

    pendingTitle = caption(synctopview, u"color: #3a3a3c; font-size: 15px; font-weight: 600;"_s);
    top->addWidget(pendingTitle);
    syncTableView = new QListWidget(synctopview);
    syncTableView->setObjectName(u"syncTableView"_s);
    // Rows are for reading only: they cannot be selected, and the list is skipped when focus
    // moves.
    syncTableView->setSelectionMode(QAbstractItemView::NoSelection);
    syncTableView->setFocusPolicy(Qt::NoFocus);
    syncTableView->setStyleSheet(
        u"QListWidget { background: white; border: none; border-radius: 12px; }"_s);
    syncTableView->verticalScrollBar()->setAccessibleName(u"Scroll the orders"_s);
    syncTableView->horizontalScrollBar()->setAccessibleName(u"Scroll the orders sideways"_s);
    // The list and the note below have the same stretch. The controller shows at most one of them,
    // and that one takes the whole remaining height.
    top->addWidget(syncTableView, 1);
    emptyNote = caption(synctopview, u"color: #8e8e93; font-size: 14px;"_s);
    emptyNote->setAlignment(Qt::AlignCenter);
    top->addWidget(emptyNote, 1);
    outer->addWidget(synctopview, 1);

    toolbar = new QToolBar(this);
    ViewTags::setTag(toolbar, toolbarTag);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setMinimumHeight(56);
    // Two of these, one on each side of the button, expand equally and so keep it centred.
    auto spacer = [this] {
        auto* space = new QWidget(toolbar);
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return space;
    };
    // A toolbar shows and hides its widgets through their actions, so the action is kept here and
    // not the widget.
    m_syncSpaces.append(toolbar->addWidget(spacer()));
    btnSync = new QToolButton(toolbar);
    btnSync->setObjectName(u"btnSync"_s);
    btnSync->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSync->setCursor(Qt::PointingHandCursor);
    toolbar->addWidget(btnSync);
    m_syncSpaces.append(toolbar->addWidget(spacer()));
    outer->addWidget(toolbar);
    applyToolbar(false, u"Sync"_s);
}

void SyncView::applyToolbar(bool online, const QString& syncTitle)
{
    m_online = online;
    const QColor bar = online ? Theme::rgb(0.67, 0.96, 0.54) : Theme::rgb(0.92, 0.6, 0.6);
    const QColor tint = online ? Theme::rgb(0.06, 0.39, 0.68) : Theme::rgb(0.56, 0.04, 0.04);
    // The sheet is replaced as a whole on each call, so no colour of the previous state is left
    // behind.
    toolbar->setStyleSheet(u"QToolBar { background: %1; border: none; }"_s.arg(bar.name()));
    btnSync->setText(syncTitle);
    btnSync->setAccessibleName(syncTitle);
    btnSync->setIcon(ImageLibrary::icon(online ? u"cloud_connect.png"_s : u"no_cloud.png"_s));
    btnSync->setStyleSheet(u"QToolButton { color: %1; font-size: 17px; font-weight: 600; border: "
                           "none; padding: 4px 16px; }"_s.arg(tint.name()));
    // Enabled offline as well: a tap without a connection leads to the controller's alert, which
    // offers a new check.
    toolbar->setEnabled(true);
}

void SyncView::setSyncItemSpansView()
{
    // Nothing shows the spaces again, so the wide item lasts for the life of the view. A second
    // call changes nothing.
    for (QAction* space : std::as_const(m_syncSpaces))
        space->setVisible(false);
    // Only the horizontal policy changes; the button keeps its own vertical one, so its height is
    // not stretched.
    btnSync->setSizePolicy(QSizePolicy::Expanding, btnSync->sizePolicy().verticalPolicy());
}
