/*
 * Shows one message strip at a time over the key window and keeps its text, type and visibility in
 * a singleton that outlives the strip. show() moves to the main thread, replaces the old strip and
 * starts a timer; the timer, a tap and a screen reader's press all end in dismiss(). A generation
 * number ties each timer to its own message. The accessible class reaches the strip through a
 * factory installed together with the singleton.
 */
#include "platform/ui/MessageBar.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/Window.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Text and colour are fixed at construction, so a new message means a new view rather than an
// update.
class MessageBarView : public QWidget
{
public:
    MessageBarView(const QString& title, const QString& subtitle, MessageBar::Type type,
                   QWidget* parent)
        : QWidget(parent)
    {
        // The style sheet selects by this name, which keeps the background colour off the labels.
        setObjectName(QStringLiteral("messageBar"));
        // A QWidget subclass without its own painting draws a style sheet background only with
        // this attribute.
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
        // Plain text keeps markup in a message from being interpreted: "<b>" is shown as typed.
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
        layout->addWidget(titleLabel);
        if (!subtitle.isEmpty()) {
            auto* subtitleLabel = new QLabel(subtitle, this);
            subtitleLabel->setTextFormat(Qt::PlainText);
            subtitleLabel->setWordWrap(true);
            layout->addWidget(subtitleLabel);
        }
        m_reading = AccessibleRows::readingText({title, subtitle});
    }

    // What it says, as one reading: the title, then the subtitle.
    QString reading() const { return m_reading; }

    // A tap dismisses it.
    void tap() { MessageBar::dismiss(); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepting the press keeps it from travelling on to the window underneath.
        event->accept();
        // dismiss() deletes with deleteLater(), so the view still exists while this handler
        // returns.
        tap();
    }

private:
    QString m_reading;
};

// To a screen reader the bar is one notification named by its text, which it reads as it
// appears; its labels are only its look. Its press is the tap that dismisses it.
class MessageBarAccessible : public QAccessibleWidget
{
public:
    explicit MessageBarAccessible(MessageBarView* view)
        : QAccessibleWidget(view, QAccessible::Notification)
    {}

    MessageBarView* view() const { return static_cast<MessageBarView*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // Kinds of text other than the name stay empty, so nothing is read beside it.
        return t == QAccessible::Name ? view()->reading() : QString();
    }
    // Reporting no children keeps the title and subtitle labels from being read a second time on
    // their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& actionName) override
    {
        // An action can be requested without asking actionNames() first, so the enabled state is
        // checked here too.
        if (actionName == pressAction() && widget()->isEnabled())
            view()->tap();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Qt offers objects of many kinds to a factory; null leaves the object to others. MessageBarView
// has no Q_OBJECT, so its className is that of its base, and dynamic_cast has to recognise it.
QAccessibleInterface* messageBarFactory(const QString& className, QObject* object)
{
    Q_UNUSED(className)
    auto* view = dynamic_cast<MessageBarView*>(object);
    return view != nullptr ? new MessageBarAccessible(view) : nullptr;
}
} // namespace

MessageBar& MessageBar::instance()
{
    // The factory is installed once, before the first strip exists, because show() calls
    // instance() before creating a view.
    static MessageBar* bar = [] {
        QAccessible::installFactory(messageBarFactory);
        return new MessageBar();
    }();
    return *bar;
}

void MessageBar::show(const QString& title, const QString& subtitle, Type type)
{
    if (!MainQueue::isMainThread()) {
        // The call is repeated later on the main thread with copies of its arguments, so
        // isVisible() may still give the old answer right after show() returns.
        MainQueue::async([title, subtitle, type] { MessageBar::show(title, subtitle, type); });
        return;
    }
    MessageBar& self = instance();
    if (self.m_view) {
        // Gone at once, also to a screen reader: one bar reads at a time.
        self.m_view->hide();
        self.m_view->deleteLater();
    }
    self.m_title = title;
    self.m_subtitle = subtitle;
    self.m_type = type;
    self.m_visible = true;
    // With messages at 0 s (generation 1) and 2 s (generation 2), the timer at 3 s finds 2 and
    // leaves the bar alone; the one at 5 s dismisses it.
    const int generation = ++self.m_generation;
    // Without a key window there is no view, yet the message counts as visible until the timer
    // ends it.
    if (Window* window = Window::keyWindow()) {
        auto* view = new MessageBarView(title, subtitle, type, window);
        // The width is fixed first so that adjustSize() can find the height the wrapped subtitle
        // needs at that width.
        view->setFixedWidth(window->width());
        view->adjustSize();
        view->move(0, 0);
        view->show();
        // Puts the strip above its siblings, which would otherwise be able to cover it.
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
    // A timer may come here after a tap; once the view is deleted the QPointer is null and nothing
    // remains to hide.
    if (self.m_view) {
        self.m_view->hide();
        self.m_view->deleteLater();
    }
}

bool MessageBar::isVisible()
{
    return instance().m_visible;
}

// Text and type stay readable after dismissal, since dismiss() resets just the visible flag.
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
