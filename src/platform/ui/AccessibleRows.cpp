#include "platform/ui/AccessibleRows.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/FocusedRowOutline.h"
#include "platform/ui/TableViewCell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace {
constexpr const char* rowsProperty = "kestrovaAccessibleRows";

// Whether a line says anything: separators alone (a missing first name's ", ") do not.
bool reads(QStringView line)
{
    return std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool readsAnything(const QString& text)
{
    const auto lines = QStringView(text).split(u'\n');
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](QStringView line) { return reads(line.trimmed()); });
}

// What a screen reader was last told of a row, to tell it what changed.
struct Told
{
    QString name;
    QString description;
    std::optional<bool> checked;
};

// Sends the events for what differs between what was told and what the row is now.
void announce(QAccessibleInterface* row, Told& told, const Told& now)
{
    if (now.checked != told.checked) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(row, changed);
        QAccessible::updateAccessibility(&event);
    }
    if (now.name != told.name) {
        QAccessibleEvent event(row, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (now.description != told.description) {
        QAccessibleEvent event(row, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    told = now;
}

QRect globalRect(const QWidget* widget, const QRect& local)
{
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

// The buttons a cell widget shows, in reading order.
QList<QAbstractButton*> shownButtons(const QWidget* cell)
{
    if (cell == nullptr)
        return {};
    QList<QAbstractButton*> buttons = cell->findChildren<QAbstractButton*>();
    buttons.removeIf([cell](const QAbstractButton* button) { return !button->isVisibleTo(cell); });
    std::stable_sort(buttons.begin(), buttons.end(),
                     [cell](const QAbstractButton* a, const QAbstractButton* b) {
                         return Accessibility::readsBefore(a, b, cell);
                     });
    return buttons;
}

// The texts a row shows, in reading order.
QStringList rowTexts(const QModelIndex& index)
{
    const QVariant texts = index.data(AccessibleRows::TextsRole);
    if (texts.isValid())
        return texts.toStringList();
    const QVariant accessible = index.data(Qt::AccessibleTextRole);
    return {accessible.isValid() ? accessible.toString() : index.data(Qt::DisplayRole).toString()};
}

QString rowName(const QModelIndex& index)
{
    return AccessibleRows::readingText(rowTexts(index));
}

QString rowDescription(const QModelIndex& index)
{
    const QVariant columns = index.data(AccessibleRows::ColumnsRole);
    if (columns.isValid())
        return AccessibleRows::readingColumns(rowTexts(index), columns.toStringList());
    return index.data(Qt::AccessibleDescriptionRole).toString();
}

// A button a list's row shows, pressed as a tap on it.
class RowButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // row: the id of the row that lists the button and deletes it with itself.
    RowButtonAccessible(QAccessible::Id row, QAbstractItemView* view, const QModelIndex& index,
                        int position)
        : m_row(row)
        , m_view(view)
        , m_index(index)
        , m_position(position)
    {}

    bool isValid() const override
    {
        return m_view != nullptr && m_index.isValid() && m_position < titles().size();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_view != nullptr ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::accessibleInterface(m_row);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        return AccessibleRows::readingText({titles().value(m_position)});
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (QAbstractButton* shown = button())
            return globalRect(shown, shown->rect());
        QAccessibleInterface* row = parent();
        return row != nullptr ? row->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (QAccessibleInterface* row = parent()) {
            const QAccessible::State rowState = row->state();
            state.invisible = rowState.invisible;
            state.offscreen = rowState.offscreen;
        }
        if (QAbstractButton* shown = button()) {
            state.disabled = !shown->isEnabled();
            state.focusable = shown->focusPolicy() != Qt::NoFocus;
            state.focused = shown->hasFocus();
        }
        // Also when the row is scrolled away and its cell not made.
        if (!m_view->isEnabled())
            state.disabled = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() && !state().disabled ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && isValid())
            AccessibleRows::pressButton(m_view, m_index, m_position);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QStringList titles() const { return m_index.data(AccessibleRows::ButtonsRole).toStringList(); }
    QAbstractButton* button() const
    {
        if (m_view == nullptr || !m_index.isValid())
            return nullptr;
        return shownButtons(m_view->indexWidget(m_index)).value(m_position);
    }

    QAccessible::Id m_row;
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
    int m_position;
};

// Makes sure the rows of the model the view shows now hear of its changes.
void watchModelOf(QAbstractItemView* view);

// A row of a list: its texts, its check mark, its buttons, and its tap as the press action.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    RowAccessible(QAbstractItemView* view, const QModelIndex& index)
        : m_view(view)
        , m_index(index)
        , m_told(now())
    {}
    ~RowAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_buttons))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAbstractItemView* view() const { return m_view; }
    const QPersistentModelIndex& index() const { return m_index; }
    // Its id, once registered: its buttons name it as their parent.
    void setId(QAccessible::Id id) { m_id = id; }

    bool isValid() const override { return m_view != nullptr && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_view != nullptr ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_view);
    }
    int childCount() const override
    {
        return isValid() ? int(m_index.data(AccessibleRows::ButtonsRole).toStringList().size()) : 0;
    }
    QAccessibleInterface* child(int position) const override
    {
        if (position < 0 || position >= childCount())
            return nullptr;
        if (m_buttons.size() <= position)
            m_buttons.resize(position + 1, 0);
        QAccessible::Id& id = m_buttons[position];
        if (id != 0)
            return QAccessible::accessibleInterface(id);
        auto* button = new RowButtonAccessible(m_id, m_view, m_index, position);
        id = QAccessible::registerAccessibleInterface(button);
        return button;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (qsizetype i = 0; i < m_buttons.size(); ++i) {
            if (m_buttons.at(i) != 0 && QAccessible::accessibleInterface(m_buttons.at(i)) == child)
                return int(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* button = child(i);
            if (button != nullptr && button->rect().contains(x, y))
                return button;
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return rowName(m_index);
        if (t == QAccessible::Description)
            return rowDescription(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = m_view->visualRect(m_index);
        return shown.isValid() ? globalRect(m_view->viewport(), shown) : QRect();
    }
    QAccessible::Role role() const override
    {
        return isValid() && m_index.data(AccessibleRows::HeadingRole).toBool()
                   ? QAccessible::Heading
                   : QAccessible::ListItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect shown = m_view->visualRect(m_index);
        if (!m_view->isVisible())
            state.invisible = true;
        if (!shown.isValid() || !m_view->viewport()->rect().intersects(shown))
            state.offscreen = true;
        const Qt::ItemFlags flags = m_index.flags();
        // A row under a modal layer is as disabled as the rest of its view.
        state.disabled = !flags.testFlag(Qt::ItemIsEnabled) || !m_view->isEnabled();
        state.focusable = m_view->focusPolicy() != Qt::NoFocus;
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        if (flags.testFlag(Qt::ItemIsSelectable) &&
            m_view->selectionMode() != QAbstractItemView::NoSelection) {
            state.selectable = true;
            state.selected = m_view->selectionModel() != nullptr &&
                             m_view->selectionModel()->isSelected(m_index);
        }
        const QVariant check = m_index.data(Qt::CheckStateRole);
        if (check.isValid()) {
            state.checkable = true;
            state.checked = check.value<Qt::CheckState>() == Qt::Checked;
        }
        return state;
    }
    // A row that does nothing on a tap (a heading, a row that only shows, any row while its
    // view takes no input) offers no actions at all.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface && acts()
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }

    QStringList actionNames() const override
    {
        return acts() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction() || !acts())
            return;
        // The tap may replace the rows (and so this interface): nothing is touched after it.
        AccessibleRows::tap(m_view, m_index);
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == pressAction() && acts())
            return {QKeySequence(Qt::Key_Return).toString()};
        return {};
    }

    // The row's data changed: what a screen reader was told and differs now is announced.
    void announceChanges()
    {
        if (isValid())
            announce(this, m_told, now());
    }

private:
    bool acts() const
    {
        return isValid() && m_view->isEnabled() && AccessibleRows::reactsToTap(m_index);
    }

    Told now() const
    {
        if (!m_index.isValid())
            return {};
        const QVariant check = m_index.data(Qt::CheckStateRole);
        return {rowName(m_index), rowDescription(m_index),
                check.isValid() ? std::optional<bool>(check.value<Qt::CheckState>() == Qt::Checked)
                                : std::nullopt};
    }

    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
    Told m_told;
    QAccessible::Id m_id = 0;
    mutable QList<QAccessible::Id> m_buttons;
};

// An installed view: a list whose children are its rows (the view's own widgets, scroll bars
// and cell widgets, are not). A row's interface lives while its row does; one made for a row
// that has gone (a reset, a new search) is replaced when the place is asked for again, and goes
// when the list no longer reaches its place.
class ListAccessible : public QAccessibleWidget
{
public:
    explicit ListAccessible(QAbstractItemView* view)
        : QAccessibleWidget(view, QAccessible::List)
    {}
    ~ListAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }

    int childCount() const override
    {
        const QAbstractItemModel* model = view()->model();
        const int count = model != nullptr ? model->rowCount(view()->rootIndex()) : 0;
        // Fewer rows than interfaces known (a search that narrowed the list): those of places
        // past the end go, so no more are kept than the list has rows.
        if (m_rows.size() > count) {
            for (auto known = m_rows.begin(); known != m_rows.end();) {
                if (known.key() < count) {
                    ++known;
                    continue;
                }
                QAccessible::deleteAccessibleInterface(known.value());
                known = m_rows.erase(known);
            }
        }
        return count;
    }
    QAccessibleInterface* child(int row) const override
    {
        if (row < 0 || row >= childCount())
            return nullptr;
        // A row made is a row that announces its changes: its model is heard.
        watchModelOf(view());
        const auto* list = qobject_cast<const QListView*>(view());
        const QModelIndex index = view()->model()->index(
            row, list != nullptr ? list->modelColumn() : 0, view()->rootIndex());
        const auto known = m_rows.constFind(row);
        if (known != m_rows.constEnd()) {
            auto* existing = static_cast<RowAccessible*>(QAccessible::accessibleInterface(*known));
            if (existing != nullptr && existing->index() == index)
                return existing;
            QAccessible::deleteAccessibleInterface(*known);
            m_rows.remove(row);
        }
        auto* made = new RowAccessible(view(), index);
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
        made->setId(id);
        m_rows.insert(row, id);
        return made;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* row = dynamic_cast<const RowAccessible*>(child);
        if (row == nullptr || row->view() != view() || !row->index().isValid())
            return -1;
        const int at = row->index().row();
        const auto known = m_rows.constFind(at);
        return known != m_rows.constEnd() && QAccessible::accessibleInterface(*known) == child ? at
                                                                                               : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        if (!view()->hasFocus() || !current.isValid())
            return nullptr;
        return child(current.row());
    }

    // The rows from first to last changed their data: those a screen reader knows announce
    // what changed (one it never met has nothing to update).
    void announceChanges(int first, int last) const
    {
        // Taken first: a listener's questions may make or drop rows while they are told.
        QList<std::pair<int, QAccessible::Id>> changed;
        for (auto known = m_rows.cbegin(); known != m_rows.cend(); ++known) {
            if (known.key() >= first && known.key() <= last)
                changed.append({known.key(), known.value()});
        }
        for (const auto& [place, id] : std::as_const(changed)) {
            auto* row = static_cast<RowAccessible*>(QAccessible::accessibleInterface(id));
            if (row != nullptr && row->index().row() == place)
                row->announceChanges();
        }
    }

private:
    mutable QHash<int, QAccessible::Id> m_rows;
};

// A widget row: its labels' texts, its controls as children, its tap as the press action.
class CellAccessible : public QAccessibleWidget
{
public:
    explicit CellAccessible(TableViewCell* cell)
        : QAccessibleWidget(cell, QAccessible::ListItem)
        , m_told(now())
    {}

    TableViewCell* cell() const { return static_cast<TableViewCell*>(widget()); }

    // What a screen reader was told and differs now is announced.
    void announceChanges() { announce(this, m_told, now()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description) {
            const QStringList columns = cell()->shownColumns();
            if (!columns.isEmpty())
                return AccessibleRows::readingColumns(cell()->shownTexts(), columns);
        }
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString shown = AccessibleRows::readingText(cell()->shownTexts());
        if (!shown.isEmpty())
            return shown;
        const QString own = QAccessibleWidget::text(t);
        if (!own.isEmpty())
            return own;
        // A row of controls alone (a field, a pair of buttons) reads as their names, a name
        // that two controls side by side share once.
        QStringList names;
        for (QWidget* control : cell()->shownControls()) {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control);
            const QString name = element != nullptr ? element->text(QAccessible::Name) : QString();
            if (!name.isEmpty() && (names.isEmpty() || names.constLast() != name))
                names.append(name);
        }
        return AccessibleRows::readingText(names);
    }

    // The labels are read in the row's name; only its controls are children.
    int childCount() const override { return int(cell()->shownControls().size()); }
    QAccessibleInterface* child(int index) const override
    {
        return Accessibility::childOf(cell()->shownControls(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return Accessibility::indexIn(cell()->shownControls(), child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return Accessibility::childAt(cell()->shownControls(), x, y);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (cell()->isTappable() && cell()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    // A row a tap does nothing on (one that only shows) offers no actions at all.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface && actionNames().isEmpty())
            return nullptr;
        return QAccessibleWidget::interface_cast(type);
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction()) {
            if (cell()->isTappable() && cell()->isEnabled())
                cell()->tap();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == pressAction() && cell()->isTappable())
            return {QKeySequence(Qt::Key_Return).toString()};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    Told now() const { return {text(QAccessible::Name), text(QAccessible::Description), {}}; }

    Told m_told;
};

// What an installed view's rows need of it: Return and Enter on the current row, and Space
// on a checkable one, tap it; the row that takes the focus with the view is announced; the
// model's changes reach the rows a screen reader knows.
class RowHandler : public QObject
{
public:
    explicit RowHandler(QAbstractItemView* view)
        : QObject(view)
        , m_view(view)
    {
        view->installEventFilter(this);
        watch(view->model());
    }

    // The model whose rows the view shows now (a view may be given another).
    void watch(QAbstractItemModel* model)
    {
        if (model == m_model)
            return;
        if (m_model != nullptr)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (model != nullptr)
            connect(model, &QAbstractItemModel::dataChanged, this, &RowHandler::dataChanged);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_view)
            return false;
        if (event->type() == QEvent::FocusIn) {
            focusIn();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid())
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            break;
        case Qt::Key_Space:
            if (!current.data(Qt::CheckStateRole).isValid())
                return false;
            break;
        default:
            return false;
        }
        if (AccessibleRows::reactsToTap(current))
            AccessibleRows::tap(m_view, current);
        return true;
    }

private:
    ListAccessible* list() const
    {
        return dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(m_view));
    }

    // The view announces its current row as it changes, and itself once it has taken the
    // focus: the row that holds the focus with it is told after that, so a screen reader ends
    // on the row (the first one, when the view has just made it current).
    void focusIn()
    {
        if (!QAccessible::isActive())
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QModelIndex current = m_view->currentIndex();
                if (!m_view->hasFocus() || !current.isValid() || current.model() != m_view->model())
                    return;
                QAccessibleEvent event(m_view, QAccessible::Focus);
                event.setChild(current.row());
                QAccessible::updateAccessibility(&event);
            },
            Qt::QueuedConnection);
    }

    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles)
    {
        if (!QAccessible::isActive() || topLeft.parent() != m_view->rootIndex())
            return;
        static const QList<int> read{
            Qt::DisplayRole,    Qt::AccessibleTextRole,    Qt::AccessibleDescriptionRole,
            Qt::CheckStateRole, AccessibleRows::TextsRole, AccessibleRows::ColumnsRole};
        if (!roles.isEmpty() && std::none_of(roles.cbegin(), roles.cend(),
                                             [](int role) { return read.contains(role); }))
            return;
        if (ListAccessible* rows = list())
            rows->announceChanges(topLeft.row(), bottomRight.row());
    }

    QAbstractItemView* m_view;
    QPointer<QAbstractItemModel> m_model;
};

void watchModelOf(QAbstractItemView* view)
{
    // Only install() sets the property, to the view's handler.
    if (auto* handler = static_cast<RowHandler*>(view->property(rowsProperty).value<QObject*>()))
        handler->watch(view->model());
}
} // namespace

void AccessibleRows::install(QAbstractItemView* view)
{
    if (isInstalled(view))
        return;
    Accessibility::install();
    view->setProperty(rowsProperty, QVariant::fromValue<QObject*>(new RowHandler(view)));
    FocusedRowOutline::attach(view);
    // An interface made before (a name set while a screen reader listens) is Qt's own: it
    // goes, and the next question makes the list's.
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(view);
    if (existing != nullptr && dynamic_cast<ListAccessible*>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

bool AccessibleRows::isInstalled(const QAbstractItemView* view)
{
    return view != nullptr && view->property(rowsProperty).value<QObject*>() != nullptr;
}

bool AccessibleRows::reactsToTap(const QModelIndex& index)
{
    const Qt::ItemFlags flags = index.flags();
    return index.isValid() && flags.testFlag(Qt::ItemIsEnabled) &&
           flags.testFlag(Qt::ItemIsSelectable);
}

void AccessibleRows::tap(QAbstractItemView* view, const QModelIndex& index)
{
    // A view under a modal layer takes no tap.
    if (view == nullptr || !view->isEnabled() || !index.isValid() || index.model() != view->model())
        return;
    // A row is tapped where it shows; a cell widget comes only for a row in view.
    view->scrollTo(index);
    if (auto* cell = qobject_cast<TableViewCell*>(view->indexWidget(index))) {
        cell->tap();
        return;
    }
    emit view->clicked(index);
}

bool AccessibleRows::pressButton(QAbstractItemView* view, const QModelIndex& index, int button)
{
    if (view == nullptr || !view->isEnabled() || !index.isValid() || index.model() != view->model())
        return false;
    view->scrollTo(index);
    QAbstractButton* shown = shownButtons(view->indexWidget(index)).value(button);
    if (shown == nullptr || !shown->isEnabled())
        return false;
    shown->click();
    return true;
}

QString AccessibleRows::readingText(const QStringList& texts)
{
    QString reading;
    for (const QString& text : texts) {
        for (const QStringView line : QStringView(text).split(u'\n')) {
            // The blanks inside a line stay as they show: a braille display shows them too.
            const QStringView part = line.trimmed();
            if (!reads(part))
                continue;
            if (!reading.isEmpty())
                reading += reading.endsWith(u':') || reading.endsWith(u',')
                               ? QLatin1StringView(" ")
                               : QLatin1StringView(", ");
            reading += part;
        }
    }
    return reading;
}

QString AccessibleRows::readingColumns(const QStringList& texts, const QStringList& columns)
{
    QStringList read;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (readsAnything(texts.at(i)))
            read.append(columns.value(i).trimmed());
    }
    return read.join(QLatin1StringView(", "));
}

void AccessibleRows::announceChanges(TableViewCell* row)
{
    if (row == nullptr || !QAccessible::isActive())
        return;
    // An interface made now reads the row as it is: nothing to announce to anyone yet.
    if (auto* cell = dynamic_cast<CellAccessible*>(QAccessible::queryAccessibleInterface(row)))
        cell->announceChanges();
}

QAccessibleInterface* AccessibleRows::interfaceFor(QObject* object)
{
    if (auto* cell = qobject_cast<TableViewCell*>(object))
        return new CellAccessible(cell);
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (view != nullptr && isInstalled(view))
        return new ListAccessible(view);
    return nullptr;
}
