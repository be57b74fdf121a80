#pragma once

#include "platform/foundation/OptionalText.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class AlertController;
class ViewController;

// The request form's template menu: save the request as a template, or (in a request not yet
// tied to an HCP, and not from a draft or the HCP detail screen) load one; the naming dialogue;
// and when the form's table may scroll. Main thread.
class TemplateMenu
{
public:
    // "Load Template" is offered unless the request started from the HCP detail screen or is a
    // reopened draft.
    static bool offersLoadTemplate(const OptionalText& suppressTemplateMenu,
                                   const OptionalText& mode);

    // The action sheet "Template:" / "Please select the following:" with "Save Template" and,
    // when offered, "Load Template"; no cancel: a touch outside closes it.
    static std::shared_ptr<AlertController> makeMenu(bool offersLoad, std::function<void()> save,
                                                     std::function<void()> load);
    // Where the menu points from: near the bottom centre of the form's view.
    static QRectF anchorRect(const QSizeF& viewSize, qreal frameOriginX);

    // The menu's two actions: each refuses with its message when the HCP choice does not fit.
    static void saveTemplate(ViewController* screen, const OptionalText& hcpChosen,
                             const std::function<void()>& enterTemplateName);
    static void loadTemplate(ViewController* screen, const OptionalText& hcpChosen,
                             const std::function<void()>& openTemplateList);

    // "Template Name" / "chose your template name" with one field, "Create" (runs create with
    // the field's text as typed) and "Cancel".
    static std::shared_ptr<AlertController>
    makeNameDialogue(std::function<void(const QString& name)> create);

    // The table may scroll only in landscape, outside a view, while the form is locked for a
    // signature being entered.
    static bool scrollingAllowed(bool landscape, const OptionalText& mode,
                                 const OptionalText& preventEdit,
                                 const OptionalText& activeSignature);
};
