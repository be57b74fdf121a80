/*
 * Turns one product line and its context into what the row shows. display() fills the result in
 * three passes: the product text, the two colours, then the quantity, for which cap() supplies the
 * upper limit in the modes that enforce one. The mode selects the rules, and the online and
 * back-order flags refine them. Nothing is kept between calls and the line itself is not changed:
 * a quantity to be stored leaves through writeBack, and the caller has to put it in the line.
 */
#include "request_form/RequestFormLineDisplay.h"

#include "platform/foundation/ValueText.h"
#include "request_form/QuantityEntry.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using Mode = RequestFormMode::Mode;

namespace {
// The limit counts QString's UTF-16 units. A text of exactly 194 comes back whole from left(), so
// the equality changes nothing.
QString cut(const QString& text)
{
    return text.size() >= RequestFormLineDisplay::productTextLimit
               ? text.left(RequestFormLineDisplay::productTextLimit)
               : text;
}
} // namespace

// Texts that carry the lot number are not cut; only the pair of name and description is. The
// separators are added unconditionally, so an empty description leaves two spaces before the lot
// number.
QString RequestFormLineDisplay::productText(const Line& line, const Context& context)
{
    switch (context.mode) {
    case Mode::Disbursement:
        return line.productname + u' ' + line.productlotnumber;
    case Mode::NewRequest:
        if (context.orderIsDisbursement)
            return line.productname + u' ' + line.productdescription + u' ' + line.productlotnumber;
        return cut(line.productname + u' ' + line.productdescription);
    case Mode::View:
        if (context.orderIsDisbursement)
            return line.productname + u' ' + line.productdescription + u' ' + line.productlotnumber;
        return cut(line.productname + u' ' + line.productdescription);
    case Mode::Template:
    case Mode::Draft:
    case Mode::Other:
        return cut(line.productname + u' ' + line.productdescription);
    }
    return QString();
}

// The floor of 0 matters beyond the display: display() passes this result to std::clamp as the
// upper bound with 0 as the lower, and std::clamp is undefined when the upper bound is the
// smaller. Online, max_computed alone decides; offline, all the stored limits and both back-order
// flags go into the calculation.
qint64 RequestFormLineDisplay::cap(const Line& line, const Context& context)
{
    // A negative limit (an overdrawn allocation, say) caps to 0: a quantity is never below 0.
    if (context.online)
        return std::max<qint64>(0, line.max_computed);
    QuantityEntry::Line amounts;
    amounts.availAllocation = line.avail_allocation;
    amounts.availInventory = line.avail_inventory;
    amounts.orderMax = line.ordermax;
    amounts.maxComputed = line.max_computed;
    amounts.lowLevel = line.lowlevelquantity;
    return std::max<qint64>(
        0, QuantityEntry::offlineCap(amounts, context.backOrder, context.allocationBackOrder));
}

// Where stock counts, gray is tested before low: a line with inventory 0 and low level 0 also
// satisfies low and would turn orange if the order were swapped.
void RequestFormLineDisplay::colours(const Line& line, const Context& context, Result& result)
{
    // Equality counts as low: with a low level of 10, an inventory of 10 is low and 11 is not.
    const bool low = line.lowlevelquantity >= line.avail_inventory;
    const auto set = [&result](Colour colour, Highlight highlight) {
        result.colour = colour;
        result.highlight = highlight;
    };
    switch (context.mode) {
    case Mode::Disbursement:
        if (line.avail_inventory < 1)
            set(Colour::Gray, Highlight::White);
        else if (low)
            set(Colour::Orange, Highlight::CustomText);
        else
            set(Colour::Black, Highlight::Unchanged);
        return;
    case Mode::NewRequest:
        if (context.online) {
            // The maximum and the allocation are compared with exactly 0 here, while the template
            // and draft branch grays everything below 1.
            if (line.max_computed == 0 || line.avail_allocation == 0 || line.avail_inventory <= 0)
                set(Colour::Gray, Highlight::White);
            else if (low)
                set(Colour::Orange, Highlight::CustomText);
            else
                set(Colour::Black, Highlight::CustomText);
            return;
        }
        if (!context.backOrder) {
            if (line.avail_allocation == 0 || line.avail_inventory <= 0)
                set(Colour::Gray, Highlight::White);
            else if (low)
                set(Colour::Orange, Highlight::CustomText);
            else
                set(Colour::Black, Highlight::Unchanged);
            return;
        }
        // With back orders on, inventory plays no part: the row is gray only when the allocation
        // is 0 and allocationBackOrder is off.
        if (line.avail_allocation != 0 || context.allocationBackOrder)
            set(Colour::Black, Highlight::Unchanged);
        else
            set(Colour::Gray, Highlight::White);
        return;
    case Mode::Template:
    case Mode::Draft:
        if (context.online) {
            if (line.max_computed < 1 || line.avail_allocation < 1 || line.avail_inventory <= 0)
                set(Colour::Gray, Highlight::White);
            else if (low)
                set(Colour::Orange, Highlight::CustomText);
            else
                set(Colour::Black, Highlight::CustomText);
            return;
        }
        // Inventory is ignored in this branch: an allocation of 3 with inventory 0 stays black.
        if (context.backOrder && !context.allocationBackOrder) {
            if (line.avail_allocation > 0)
                set(Colour::Black, Highlight::Unchanged);
            else
                set(Colour::Gray, Highlight::White);
            return;
        }
        if (line.avail_allocation < 1 || line.avail_inventory <= 0)
            set(Colour::Gray, Highlight::White);
        else if (low)
            set(Colour::Orange, Highlight::CustomText);
        else
            set(Colour::Black, Highlight::CustomText);
        return;
    case Mode::View:
    case Mode::Other:
        set(Colour::Black, Highlight::Unchanged);
        return;
    }
}

RequestFormLineDisplay::Result RequestFormLineDisplay::display(const Line& line,
                                                               const Context& context)
{
    Result result;
    result.productText = productText(line, context);
    colours(line, context, result);
    switch (context.mode) {
    case Mode::View:
        result.quantityText = line.quantityordered;
        break;
    case Mode::NewRequest:
    case Mode::Disbursement: {
        // "0" first, so a line without a quantity can be typed into once an HCP is chosen.
        result.quantityText =
            line.user_input && !line.user_input->isEmpty() ? *line.user_input : u"0"_s;
        // Without the marker the text is shown uncapped and writeBack stays empty, so the row has
        // nothing to store.
        if (!context.productMarkerSet)
            break;
        // Only a new request is capped: "12" against a limit of 8 becomes "8" and 8 is written
        // back, while a disbursement keeps 12 and writes back 12.
        if (context.mode == Mode::NewRequest) {
            const qint64 limit = cap(line, context);
            if (ValueText::integerValue(result.quantityText) > limit)
                result.quantityText = ValueText::longText(limit);
        }
        result.writeBack = ValueText::integerValue(result.quantityText);
        break;
    }
    case Mode::Template:
    case Mode::Draft: {
        // The capped quantity is the one shown, and the one the submission stores and sends.
        const qint64 typed = ValueText::integerValue(line.user_input.value_or(QString()));
        const qint64 shown = std::clamp(typed, qint64(0), cap(line, context));
        result.quantityText = ValueText::longText(shown);
        // Written back only when clamping changed the number, whatever the product marker: 12
        // against a cap of 8 shows and stores 8, while 5 shows 5 and stores nothing.
        result.writeBack = shown == typed ? std::nullopt : std::optional<qint64>(shown);
        break;
    }
    case Mode::Other:
        result.quantityText =
            line.user_input && !line.user_input->isEmpty() ? *line.user_input : u"0"_s;
        break;
    }
    return result;
}
