/*
 * Decides the layout of the request form's table from a set of inputs: sections, rows, cell
 * identifiers, titles, heights and which rows can be edited. processInputs() collects the
 * process-wide part of those inputs. numberOfSections() fixes the table's length, role() turns an
 * index into a meaning, and most of the other methods build on role(). Row counts and identifiers
 * have to agree, so a change in numberOfRows() usually needs one in identifier() and
 * heightForRow().
 */
#include "request_form/RequestFormTable.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Localization.h"

using namespace Qt::Literals::StringLiterals;
using Mode = RequestFormMode::Mode;

namespace {
// An exact match: an absent option or "yes" in lower case counts as off.
bool yes(const OptionalText& option)
{
    return option == u"YES"_s;
}
} // namespace

// Line counts, notification targets, disbursementView and the signature flags are not filled in
// here; they keep their defaults until the caller sets them. Without an app object everything
// stays at its default.
RequestFormTable::Inputs RequestFormTable::processInputs()
{
    Inputs in;
    const AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return in;
    in.mode = RequestFormMode::fromText(app->globalMode);
    in.hcpMarkerSet = app->globalHcpChosen.has_value();
    in.productMarkerSet = app->globalProductChosen.has_value();
    in.canScheduleOrders = yes(app->clientOptionCanScheduleOrders);
    in.shipAcknowledgement = yes(app->clientOptionShipAcknowlegement);
    in.showPhoneToSendSms = yes(app->clientOptionShowPhoneToSendSMS);
    in.maskShipInstructions = yes(app->globalClientOptionMaskShipIns);
    in.disclaimerDisplay = app->globalDisclaimerDisplay == u"1"_s;
    in.disclaimerEnglish = app->globalLegalDisclaimerEng;
    in.disclaimerFrench = app->globalLegalDisclaimerFre;
    in.disclaimerEnglish2 = app->globalLegalDisclaimerEng2;
    in.disclaimerFrench2 = app->globalLegalDisclaimerFre2;
    in.languageCode = Localization::firstLanguageCode();
    return in;
}

// A new request or disbursement stays at two sections until an HCP or a product is marked.
bool RequestFormTable::fullTable() const
{
    switch (m_in.mode) {
    case Mode::NewRequest:
    case Mode::Disbursement:
        return m_in.hcpMarkerSet || m_in.productMarkerSet;
    case Mode::Draft:
    case Mode::View:
    case Mode::Template:
        return true;
    case Mode::Other:
        return false;
    }
    return false;
}

bool RequestFormTable::noCarrier() const
{
    return m_in.mode == Mode::Disbursement || m_in.disbursementView;
}

int RequestFormTable::numberOfSections() const
{
    if (!fullTable())
        return 2;
    return m_in.canScheduleOrders ? 7 : 6;
}

// Index 5 is the only one whose meaning shifts: with scheduling allowed it is Repeat and the
// signature moves to 6, otherwise it is the signature itself. Indexes outside the current table
// give None, so a short table has no lines section.
RequestFormTable::Role RequestFormTable::role(int section) const
{
    const int count = numberOfSections();
    if (section < 0 || section >= count)
        return Role::None;
    switch (section) {
    case 0:
        return Role::Header;
    case 1:
        return Role::Hcp;
    case 2:
        return Role::Lines;
    case 3:
        return Role::Instructions;
    case 4:
        return Role::Carrier;
    case 5:
        return count == 7 ? Role::Repeat : Role::Signature;
    case 6:
        return Role::Signature;
    default:
        return Role::None;
    }
}

// Searches through role(), so it follows the current length: the signature is found at 5 or 6, and
// a section that is not in the table gives -1.
int RequestFormTable::section(Role wanted) const
{
    for (int s = 0; s < numberOfSections(); ++s) {
        if (role(s) == wanted)
            return s;
    }
    return -1;
}

int RequestFormTable::numberOfRows(int section) const
{
    switch (role(section)) {
    case Role::Header:
        return 1;
    case Role::Hcp:
        return 2;
    case Role::Lines:
        // The extra row is the one for adding a line; a viewed order has none.
        return m_in.mode == Mode::View ? m_in.viewLines : m_in.workingLines + 1;
    case Role::Instructions:
        return (m_in.maskShipInstructions || m_in.mode == Mode::Disbursement ||
                m_in.disbursementView)
                   ? 0
                   : 1;
    case Role::Carrier:
        if (noCarrier())
            return 0;
        // The three extra rows are the carrier, the notification row and the row for a new target.
        // With 2 targets that makes 5 rows: 0 carrier, 1 notification, 2 and 3 targets, 4 new
        // target.
        if (m_in.mode != Mode::View && m_in.shipAcknowledgement)
            return m_in.shippingNotificationEnabled ? m_in.notificationTargets + 3 : 2;
        return 1;
    case Role::Repeat:
        return 1;
    case Role::Signature:
        if (m_in.mode == Mode::Disbursement || m_in.mode == Mode::View)
            return 1;
        return m_in.showPhoneToSendSms ? 2 : 1;
    case Role::None:
        return 0;
    }
    return 0;
}

// Only the section is checked, not the row, so callers must pass a row below numberOfRows().
QString RequestFormTable::identifier(int section, int row) const
{
    switch (role(section)) {
    case Role::Header:
        return headerCell;
    case Role::Hcp:
        if (row == 0)
            return m_in.mode == Mode::View ? shipToViewCell : shipToCell;
        return addressCell;
    case Role::Lines:
        if (m_in.mode == Mode::View || row < m_in.workingLines)
            return lineItemCell;
        return newLineItemCell;
    case Role::Instructions:
        return instructionsCell;
    case Role::Carrier: {
        if (row == 0)
            return carrierCell;
        if (row == 1)
            return shippingNotificationCell;
        // Targets start at row 2, so the last one sits at notificationTargets + 1.
        return row <= m_in.notificationTargets + 1 ? targetCell : newTargetCell;
    }
    case Role::Repeat:
        return repeatOrderCell;
    case Role::Signature:
        // Two rows mean that a signature can also be requested: row 0 is the heading, and row 1
        // switches between the request and the pad.
        if (numberOfRows(section) == 2) {
            if (row == 0)
                return signatureRequestHeaderCell;
            return m_in.signatureRequestEnabled ? signatureRequestCell : signatureCell;
        }
        return signatureCell;
    case Role::None:
        break;
    }
    return QString();
}

OptionalText RequestFormTable::titleForHeader(int section) const
{
    switch (role(section)) {
    case Role::Header:
        return QString();
    case Role::Hcp:
        return localized(u"Requested Physician"_s);
    case Role::Lines:
        return localized(m_in.disbursementView ? u"Disbursed directly to Physician"_s
                                               : u"To be delivered to Physician"_s);
    case Role::Instructions:
        if (m_in.maskShipInstructions || m_in.mode == Mode::Disbursement || m_in.disbursementView)
            return QString();
        return localized(u"Delivery Instructions"_s);
    case Role::Carrier:
        return noCarrier() ? QString() : localized(u"Shipping Carrier"_s);
    case Role::Repeat:
        return localized(m_in.mode == Mode::View ? u"Related orders"_s : u"Repeat order options"_s);
    case Role::Signature:
        // The only header that is absent rather than an empty text.
        if (m_in.disclaimerDisplay)
            return std::nullopt;
        return localized(u"Signature Options"_s);
    case Role::None:
        break;
    }
    return QString();
}

double RequestFormTable::heightForHeader(int section) const
{
    // The second disclaimer sits under index 5 whichever section that is; its header closes up.
    if (section == 5 && m_in.disclaimerDisplay)
        return 0.1;
    return automaticHeight;
}

// The first disclaimer goes under index 4 and the second under index 5, whether that is Repeat or
// the signature. Any language other than "en" gets the French texts.
QString RequestFormTable::titleForFooter(int section) const
{
    if (!m_in.disclaimerDisplay || section >= numberOfSections())
        return QString();
    const bool english = m_in.languageCode == u"en"_s;
    OptionalText text;
    if (section == 4)
        text = english ? m_in.disclaimerEnglish : m_in.disclaimerFrench;
    else if (section == 5)
        text = english ? m_in.disclaimerEnglish2 : m_in.disclaimerFrench2;
    if (!text || text->isEmpty())
        return QString();
    return localized(*text);
}

// Indexes 0 to 4 have fixed meanings and are answered without role(), so they get a height even
// when the table has only two sections.
double RequestFormTable::heightForRow(int section, int row) const
{
    switch (section) {
    case 0:
        return 100;
    case 1:
        return row == 0 ? 44 : 160;
    case 2:
    case 3:
    case 4:
        return 44;
    default:
        break;
    }
    // With scheduling allowed, index 5 is the Repeat row, which is lower when it only lists a
    // viewed order's related orders.
    if (section == 5 && m_in.canScheduleOrders)
        return m_in.mode == Mode::View ? 44 : 80;
    if (role(section) != Role::Signature)
        return 44;
    // These are the cases where numberOfRows() gives a single signature row, so no heading row has
    // to be told apart.
    if (m_in.mode == Mode::Disbursement || m_in.mode == Mode::View || !m_in.showPhoneToSendSms)
        return 250;
    if (row == 0)
        return 44;
    // An accepted signature on a locked form shrinks the row to 200, whether it holds the pad
    // (250) or the request (500).
    const bool lockedAndAccepted = m_in.preventEditYes && m_in.signatureAcceptedYes;
    if (m_in.signatureRequestEnabled)
        return lockedAndAccepted ? 200 : 500;
    return lockedAndAccepted ? 200 : 250;
}

// The lock and notification flags come from the state passed in, not from the stored inputs. The
// range check has to come first because identifier() does not check rows. The rows for adding a
// line or a target are not editable.
bool RequestFormTable::canEditRow(int section, int row, const EditState& now) const
{
    if (m_in.mode == Mode::View || row < 0 || row >= numberOfRows(section))
        return false;
    const QString cell = identifier(section, row);
    if (cell == lineItemCell)
        return !now.preventEditYes && !now.activeSignatureYes;
    // Targets begin at row 2, so the first one cannot be edited; with 3 targets, rows 3 and 4 can.
    if (cell == targetCell)
        return row >= 3 && now.shippingNotificationEnabled && !now.preventEditYes;
    return false;
}
