#include "sync/ProfileOverlay.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Accessibility.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

using namespace Qt::Literals::StringLiterals;

ProfileOverlay::ProfileOverlay(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"transparentView"_s);
    // It holds the input as a presented sheet does (the window it is added to disables what
    // lies under it): a modal dialog to a screen reader.
    Accessibility::setRole(this, QAccessible::Dialog, true);
    setAccessibleName(localized(u"Settings and Profile"_s));
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setAccessibleName(localized(u"Settings and Profile"_s));
    m_text->setStyleSheet(
        u"QPlainTextEdit { background: transparent; color: white; font-size: 18px; }"_s);
    m_close = new QPushButton(u"✕"_s, this);
    m_close->setAccessibleName(localized(u"Close"_s));
    m_close->setFixedSize(44, 44);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(
        u"QPushButton { background: rgba(0,0,0,160); color: white; border-radius: 22px;"
        " font-size: 20px; }"_s);
    connect(m_close, &QPushButton::clicked, this, [this] {
        hide();
        deleteLater();
    });
    // Escape closes it, as a sheet's Cancel; a window shortcut, live while it shows.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, m_close, &QPushButton::click);
}

void ProfileOverlay::setText(const QString& text)
{
    m_text->setPlainText(text);
}

QString ProfileOverlay::text() const
{
    return m_text->toPlainText();
}

void ProfileOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keyboard and a screen reader start at the text it shows.
    m_text->setFocus(Qt::OtherFocusReason);
}

void ProfileOverlay::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    QColor colour;
    colour.setRgbF(7.0f / 15.0f, 8.0f / 15.0f, 0.6f, 0.9f);
    painter.fillRect(rect(), colour);
}

void ProfileOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_text->setGeometry(20, 64, width() - 40, height() - 64);
    m_close->move(width() - 64, 12);
}
