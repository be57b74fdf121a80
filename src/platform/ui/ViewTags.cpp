#include "platform/ui/ViewTags.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* tagProperty = "kestrovaViewTag";
}

void ViewTags::setTag(QWidget* widget, int tag)
{
    widget->setProperty(tagProperty, tag);
}

int ViewTags::tag(const QWidget* widget)
{
    return widget->property(tagProperty).toInt();
}

QWidget* ViewTags::viewWithTag(QWidget* root, int tag)
{
    if (root == nullptr)
        return nullptr;
    if (ViewTags::tag(root) == tag)
        return root;
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (ViewTags::tag(child) == tag)
            return child;
    }
    return nullptr;
}
