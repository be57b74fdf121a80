/*
 * Records accessibility events as text lines that a test can query. The constructor puts a static
 * function in place as Qt's update handler, and a file-level pointer leads from that function back
 * to the living recorder. Each event with a valid element becomes one or more lines holding its
 * role and text, which take() removes by role and focusedLast() only reads. Because the pointer is
 * shared, only one recorder may exist at a time.
 */
#include "support/AccessibleEvents.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Qt's handler is a plain function pointer with no room for an object, so record() finds its
// recorder here.
AccessibleEvents* recorder = nullptr;
} // namespace

AccessibleEvents::AccessibleEvents()
{
    recorder = this;
    m_previous = QAccessible::installUpdateHandler(&AccessibleEvents::record);
}

AccessibleEvents::~AccessibleEvents()
{
    // The handler is put back before the pointer is cleared. Events taken meanwhile are not passed
    // on to the previous handler.
    QAccessible::installUpdateHandler(m_previous);
    recorder = nullptr;
}

bool AccessibleEvents::active()
{
    // The bridge takes the bus up on a turn of the event loop after the application starts.
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000);
}

void AccessibleEvents::record(QAccessibleEvent* event)
{
    if (recorder == nullptr)
        return;
    QAccessibleInterface* element = event->accessibleInterface();
    if (element == nullptr || !element->isValid())
        return;
    const QString name = element->text(QAccessible::Name);
    const auto keep = [element, &name](const QString& kind) {
        recorder->m_lines.append({element->role(), kind + u' ' + name});
    };
    switch (event->type()) {
    case QAccessible::StateChanged: {
        const QAccessible::State changed =
            static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        // changedStates() tells which flags flipped, not which way; the element's present state
        // gives the direction. A box just ticked has changed.checked and now.checked set, so it
        // reads "checked". An event with several flags leaves one line for each.
        const QAccessible::State now = element->state();
        if (changed.checked)
            keep(now.checked ? u"checked"_s : u"unchecked"_s);
        if (changed.selected)
            keep(now.selected ? u"selected"_s : u"unselected"_s);
        if (changed.focused)
            keep(now.focused ? u"focused"_s : u"unfocused"_s);
        if (!changed.checked && !changed.selected && !changed.focused)
            keep(u"state"_s);
        break;
    }
    case QAccessible::Focus:
        keep(u"focus"_s);
        break;
    case QAccessible::SelectionAdd:
        keep(u"selection+"_s);
        break;
    case QAccessible::SelectionRemove:
        keep(u"selection-"_s);
        break;
    case QAccessible::NameChanged:
        keep(u"name"_s);
        break;
    case QAccessible::DescriptionChanged:
        keep(u"description"_s);
        break;
    default:
        // The number is hexadecimal: ValueChanged, 0x800E, gives "event 800e" before the name.
        keep(u"event %1"_s.arg(int(event->type()), 0, 16));
        break;
    }
}

QStringList AccessibleEvents::take(const QList<QAccessible::Role>& roles)
{
    QStringList taken;
    for (auto line = m_lines.begin(); line != m_lines.end();) {
        if (!roles.isEmpty() && !roles.contains(line->role)) {
            ++line;
            continue;
        }
        taken.append(line->text);
        // erase() returns the line after the removed one, so the iterator isn't advanced here.
        // Lines left behind keep their order.
        line = m_lines.erase(line);
    }
    return taken;
}

QString AccessibleEvents::focusedLast() const
{
    for (auto line = m_lines.crbegin(); line != m_lines.crend(); ++line) {
        // The trailing space matters: without it, "focused" lines from state changes would match
        // too.
        if (line->text.startsWith(u"focus "_s))
            return line->text;
    }
    return {};
}
