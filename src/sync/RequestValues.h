#pragma once

// The reset of the request in progress before a screen starts or leaves one. Each caller
// resets its own set of process-wide values and user defaults; a reset value has no value at
// all, a removed user default is gone. Main thread.
class RequestValues
{
public:
    enum class Caller {
        OrderList,    // every segue preparation of the order list
        HcpList,      // every segue preparation of the HCP list
        HcpDetail,    // the HCP detail screen's segue preparations
        TemplateList, // returning to the form with a template
        RequestForm,  // the form's own reset (it clears the signature pad itself)
    };

    static void clearOrderValues(Caller caller);
};
