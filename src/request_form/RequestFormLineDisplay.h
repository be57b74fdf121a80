#pragma once

#include "request_form/RequestFormMode.h"

#include <QString>

#include <optional>

// What one product-line row shows: the product text (cut at 194 characters where that
// applies), the quantity text after the caps, the colour of both labels and of the
// highlighted text, and the quantity written back to the working line. Plain values: the
// screen reads the line and the connectivity, this class decides.
class RequestFormLineDisplay
{
public:
    enum class Colour { Black, Gray, Orange };
    // The highlighted text colour; Unchanged leaves the row's highlight and background alone.
    enum class Highlight { Unchanged, White, CustomText };

    static constexpr qsizetype productTextLimit = 194;

    struct Line
    {
        QString productname;
        QString productdescription;
        QString productlotnumber;
        // Integer values of the limits (an empty attribute counts as 0).
        qint64 max_computed = 0;
        qint64 avail_allocation = 0;
        qint64 avail_inventory = 0;
        qint64 lowlevelquantity = 0;
        qint64 ordermax = 0;
        // The typed quantity: absent when the line has none.
        std::optional<QString> user_input;
        // A viewed order's line.
        QString quantityordered;
    };

    struct Context
    {
        RequestFormMode::Mode mode = RequestFormMode::Mode::NewRequest;
        bool online = true;
        bool backOrder = false;           // globalClientOptionBO is "1"
        bool allocationBackOrder = false; // globalClientOptionBO_Alloc is "1"
        bool productMarkerSet = false;    // globalProductChosen has a value
        bool orderIsDisbursement = false; // the order object's status is "Disbursement"
    };

    struct Result
    {
        QString productText;
        QString quantityText;
        Colour colour = Colour::Black;
        Highlight highlight = Highlight::Unchanged;
        // The quantity the row stores back as user_input (modes nil and "DISBURSEMENT" while a
        // product marker is set); nothing otherwise.
        std::optional<qint64> writeBack;
    };

    static Result display(const Line& line, const Context& context);

    static QString productText(const Line& line, const Context& context);
    static void colours(const Line& line, const Context& context, Result& result);
    // The cap of the quantity in modes nil, "TEMPLATE" and "DRAFT"; never below 0.
    static qint64 cap(const Line& line, const Context& context);
};
