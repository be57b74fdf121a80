/*
 * Enables, disables, shows and hides the controls inside the form's rows as a signature is entered
 * and accepted. Both passes walk the given rows, pick a branch by the row's identifier and reach
 * each control by tag within that row's cell. One pass can be reversed through its lock flag; the
 * other only takes controls away. No state is kept here, so the result depends on the rows and
 * options handed in.
 */
#include "request_form/SignatureLock.h"

#include "platform/ui/ViewTags.h"

#include <QWidget>

namespace {

// Tags need to be unique only within one cell: 2 names the HCP button in the ship-to row and the
// product button in the new-line row, because each lookup starts from its own cell.
enum Tag {
    chooseHcpButton = 2, // the ship-to row's HCP button (the same control as tag 22)
    addProductButton = 2,
    instructionsField = 1002,
    groundButton = 231,
    airButton = 232,
    notificationSwitch = 401,
    monthsButton = 601,
    timesButton = 604,
    requestSwitch = 501,
    requestCancel = 562,
    requestAccept = 563,
    emailCheck = 502,
    emailField = 503,
    smsCheck = 504,
    smsField = 505,
    faxCheck = 506,
    faxField = 507,
    drawButton = 771,
    cameraButton = 772,
    libraryButton = 773,
};

void enable(QWidget* cell, int tag, bool enabled)
{
    // The cell itself is ruled out: if its own tag matched, disabling it would disable every child
    // widget with it.
    if (QWidget* view = ViewTags::viewWithTag(cell, tag); view != nullptr && view != cell)
        view->setEnabled(enabled);
}

void show(QWidget* cell, int tag, bool shown)
{
    if (QWidget* view = ViewTags::viewWithTag(cell, tag); view != nullptr && view != cell)
        view->setVisible(shown);
}

} // namespace

void SignatureLock::preventUserEdit(bool lock, const QList<Row>& rows, const Options& options)
{
    for (const Row& row : rows) {
        // A row without a cell is passed over, so its controls are untouched until a later call
        // brings the cell.
        if (row.cell == nullptr)
            continue;
        if (row.identifier == shipToRow) {
            enable(row.cell, chooseHcpButton, !lock);
            show(row.cell, chooseHcpButton, !lock);
        } else if (row.identifier == newLineItemRow) {
            enable(row.cell, addProductButton, !lock);
        } else if (row.identifier == instructionsRow) {
            enable(row.cell, instructionsField, !lock);
        } else if (row.identifier == carrierRow) {
            enable(row.cell, groundButton, !lock);
            enable(row.cell, airButton, !lock);
        } else if (row.identifier == repeatOrderRow) {
            enable(row.cell, monthsButton, !lock);
            enable(row.cell, timesButton, !lock);
        } else if (row.identifier == signatureRequestHeaderRow) {
            show(row.cell, requestSwitch, !lock);
        } else if (row.identifier == signatureRequestRow) {
            // Hidden only when locked and accepted together. Locked but not yet accepted, cancel
            // and accept stay visible, and unlocking shows them whatever accepted says.
            const bool shown = !(lock && options.accepted);
            show(row.cell, requestCancel, shown);
            show(row.cell, requestAccept, shown);
        }
    }
}

// Has no branch for the carrier row, whose buttons keep the state preventUserEdit gave them. In
// turn, preventUserEdit does not touch the notification switch, the channel controls or the draw,
// camera and library buttons disabled here.
void SignatureLock::sigModePrevent(const QList<Row>& rows, const Options& options)
{
    const bool instructionsStay =
        options.clientName.toLower() == instructionsEditableClient().toLower();
    for (const Row& row : rows) {
        if (row.cell == nullptr)
            continue;
        if (row.identifier == shipToRow) {
            enable(row.cell, chooseHcpButton, false);
            show(row.cell, chooseHcpButton, false);
        } else if (row.identifier == newLineItemRow) {
            enable(row.cell, addProductButton, false);
            show(row.cell, addProductButton, false);
        } else if (row.identifier == instructionsRow) {
            // Skipping the row leaves the field as it was; it does not enable one that is already
            // disabled.
            if (!instructionsStay)
                enable(row.cell, instructionsField, false);
        } else if (row.identifier == shippingNotificationRow) {
            enable(row.cell, notificationSwitch, false);
        } else if (row.identifier == repeatOrderRow) {
            enable(row.cell, monthsButton, false);
            enable(row.cell, timesButton, false);
        } else if (row.identifier == signatureRequestHeaderRow) {
            enable(row.cell, requestSwitch, false);
            show(row.cell, requestSwitch, false);
        } else if (row.identifier == signatureRequestRow && options.signatureRequestEnabled) {
            for (const int tag : {int(emailCheck), int(smsCheck), int(faxCheck)}) {
                enable(row.cell, tag, false);
                show(row.cell, tag, false);
            }
            // The fields are disabled but not hidden, unlike the check buttons above, so their
            // text stays in view.
            for (const int tag : {int(emailField), int(smsField), int(faxField)})
                enable(row.cell, tag, false);
        } else if (row.identifier == signatureRow) {
            for (const int tag : {int(drawButton), int(cameraButton), int(libraryButton)})
                enable(row.cell, tag, false);
        }
    }
}
