#pragma once

#include <QVariant>

class QAbstractButton;
class QLineEdit;
class QTextEdit;

// One extra value carried by a button, a text field or a text view (a row's index path on a
// cell's button, for example). Each kind of control keeps its own: a value set on a button is
// never read back through the text-field accessor.
class PropertyAttachment
{
public:
    static QVariant property(const QAbstractButton* button);
    static void setProperty(QAbstractButton* button, const QVariant& value);
    static QVariant property(const QLineEdit* field);
    static void setProperty(QLineEdit* field, const QVariant& value);
    static QVariant property(const QTextEdit* view);
    static void setProperty(QTextEdit* view, const QVariant& value);
};
