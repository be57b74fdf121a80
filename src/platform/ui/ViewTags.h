#pragma once

class QWidget;

// Numeric view tags: a widget carries an integer that screens and tests find it by.
class ViewTags
{
public:
    static void setTag(QWidget* widget, int tag);
    static int tag(const QWidget* widget); // 0 when none was set
    // The first widget with tag in root's subtree (root itself included), or nullptr.
    static QWidget* viewWithTag(QWidget* root, int tag);
};
