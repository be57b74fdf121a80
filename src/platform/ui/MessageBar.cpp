#include "platform/ui/MessageBar.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
class MessageBarView : public QWidget
{
public:
    MessageBarView(const QString& title, const QString& subtitle, MessageBar::Type type,
                   QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("messageBar"));
        setAttribute(Qt::WA_StyledBackground, true);
        const char* colour = type == MessageBar::Type::Error     ? "#d9463e"
                             : type == MessageBar::Type::Success ? "#3d9a4f"
                             : type == MessageBar::Type::Warning ? "#e5a823"
                                                                 : "#4c5a66";
        setStyleSheet(
            QStringLiteral("#messageBar { background: %1; } #messageBar QLabel { color: white; }")
                .arg(QLatin1String(colour)));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 12, 24, 12);
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
        layout->addWidget(titleLabel);
        if (!subtitle.isEmpty()) {
            auto* subtitleLabel = new QLabel(subtitle, this);
            subtitleLabel->setTextFormat(Qt::PlainText);
            subtitleLabel->setWordWrap(true);
            layout->addWidget(subtitleLabel);
        }
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        MessageBar::dismiss();
    }
};
} // namespace

MessageBar& MessageBar::instance()
{
    static MessageBar* bar = new MessageBar();
    return *bar;
}

void MessageBar::show(const QString& title, const QString& subtitle, Type type)
{
    if (!MainQueue::isMainThread()) {
        MainQueue::async([title, subtitle, type] { MessageBar::show(title, subtitle, type); });
        return;
    }
    MessageBar& self = instance();
    if (self.m_view)
        self.m_view->deleteLater();
    self.m_title = title;
    self.m_subtitle = subtitle;
    self.m_type = type;
    self.m_visible = true;
    const int generation = ++self.m_generation;
    if (Window* window = Window::keyWindow()) {
        auto* view = new MessageBarView(title, subtitle, type, window);
        view->setFixedWidth(window->width());
        view->adjustSize();
        view->move(0, 0);
        view->show();
        view->raise();
        self.m_view = view;
    }
    QTimer::singleShot(durationMs, &self, [generation] {
        if (instance().m_generation == generation)
            dismiss();
    });
}

void MessageBar::dismiss()
{
    MessageBar& self = instance();
    self.m_visible = false;
    if (self.m_view) {
        self.m_view->hide();
        self.m_view->deleteLater();
    }
}

bool MessageBar::isVisible()
{
    return instance().m_visible;
}

QString MessageBar::title()
{
    return instance().m_title;
}

QString MessageBar::subtitle()
{
    return instance().m_subtitle;
}

MessageBar::Type MessageBar::type()
{
    return instance().m_type;
}
