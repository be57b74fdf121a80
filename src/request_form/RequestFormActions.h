#pragma once

#include "platform/ui/TextField.h"
#include "request_form/RequestCompletion.h"
#include "request_form/RequestFormTableView.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class OrderDetailViewController_iPad;
class QLineEdit;
class QObject;
class RequestFormCell;

// What the request form's entry, signature and submission actions do, on the form's rows: the
// form's slots call these, the rules live in the plain classes (QuantityEntry, FieldInputRules,
// SignatureAcceptance, SignatureLock, RequestCompletion). One per form instance.
class RequestFormActions
{
public:
    using IndexPath = RequestFormTableView::IndexPath;

    explicit RequestFormActions(OrderDetailViewController_iPad& form);

    // The form's text fields: every text field of a row gets the hooks of its tag; the keypad
    // field those of the quantity keystroke.
    void attachFields(QWidget* row);
    void attachKeypad(TextField* keypad);

    // Quantity entry.
    void lineSelected(const IndexPath& path);
    bool keypadShouldChange(const QString& keystroke);
    bool fieldShouldChange(TextField& field, int tag, TextField::Range range, const QString& text);
    void fieldDidChange(QLineEdit* field);
    void fieldDidEndEditing(QLineEdit* field);
    int keyboardObservable() const { return m_keyboardObservable; }

    // The delete swipe: whether the row may go now; deleting a product line (from the store,
    // as its own unit) or a notification e-mail (from the list).
    bool canEditRow(const IndexPath& path) const;
    void deleteRow(const IndexPath& path);

    // Signature modes, acceptance and the lock.
    void scrollToBottom();
    void deleteSignature();
    void DeleteSignatureAction();
    void acceptSignature(QObject* sender);
    void SigMode_Prevent();
    void preventUserEdit(bool lock);
    void takePhoto(unsigned mode);
    void photoPicked(const std::optional<QImage>& photo);
    void scrollingToBottom();
    // The bar of a form whose signature (drawn, photographed or requested) is accepted.
    static QColor acceptedBarColour() { return QColor(6, 122, 181); }

    // Done and Save Draft.
    void done(QObject* sender);
    void saveDraft(QObject* sender);

    // The request as the form holds it now.
    RequestCompletion::Request request() const;
    QString signatureValue() const;

private:
    QList<RequestFormCell*> cells() const;
    void setBarColour(const QColor& colour);
    void confirmDiscard(std::function<void()> then);
    bool hasSignature() const;
    void afterCameraCheck(unsigned mode, bool confirmed);

    OrderDetailViewController_iPad& m_form;
    int m_keyboardObservable = 0;
    std::optional<IndexPath> m_selected;
    QImage m_photo; // the scaled photo signature, as it is sent
};
