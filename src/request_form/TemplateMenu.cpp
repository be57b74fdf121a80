/*
 * Builds the template menu and the naming dialogue, and decides when their actions apply. The
 * caller asks offersLoadTemplate() first and passes the answer to makeMenu(), with callbacks that
 * can lead to saveTemplate() and loadTemplate(). Those two test the HCP choice again at the time
 * of the tap, in opposite directions, and either run the next step or explain the refusal. No
 * state is kept here: everything arrives as arguments.
 */
#include "request_form/TemplateMenu.h"

#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"

#include <QColor>

using namespace Qt::Literals::StringLiterals;

bool TemplateMenu::offersLoadTemplate(const OptionalText& suppressTemplateMenu,
                                      const OptionalText& mode)
{
    return suppressTemplateMenu != u"TRUE"_s && mode != u"DRAFT"_s;
}

std::shared_ptr<AlertController> TemplateMenu::makeMenu(bool offersLoad, std::function<void()> save,
                                                        std::function<void()> load)
{
    auto menu =
        AlertController::create(u"Template:"_s, localized(u"Please select the following:"_s),
                                AlertController::Style::ActionSheet);
    menu->addAction(localized(u"Save Template"_s), AlertController::Action::Style::Default,
                    std::move(save));
    // When loading is not offered the load callback is simply dropped, and the menu has the save
    // action alone.
    if (offersLoad)
        menu->addAction(localized(u"Load Template"_s), AlertController::Action::Style::Default,
                        std::move(load));
    menu->setBackgroundColour(QColor::fromRgbF(0.79f, 0.85f, 0.97f));
    menu->setDismissesOnOutsideTap(true);
    return menu;
}

QRectF TemplateMenu::anchorRect(const QSizeF& viewSize, qreal frameOriginX)
{
    // For a view of 800 by 600 with a frame origin of 100, x is 400 - 65 - 50 = 285 and y is 600 -
    // 54 = 546. The rectangle is 1 by 1, in effect a point.
    return QRectF(viewSize.width() / 2 - 65 - frameOriginX / 2, viewSize.height() - 54, 1, 1);
}

void TemplateMenu::saveTemplate(ViewController* screen, const OptionalText& hcpChosen,
                                const std::function<void()>& enterTemplateName)
{
    // The return stands outside the inner test, so an empty callback does nothing and does not
    // bring up the refusal message.
    if (hcpChosen) {
        if (enterTemplateName)
            enterTemplateName();
        return;
    }
    ScreenRoutines::basicMessage(screen, u"No HCP Selected"_s,
                                 u"Must Select HCP To Save Template!"_s, u"OK"_s);
}

void TemplateMenu::loadTemplate(ViewController* screen, const OptionalText& hcpChosen,
                                const std::function<void()>& openTemplateList)
{
    // The reverse of saving: a template can be loaded only while no HCP is chosen.
    if (!hcpChosen) {
        if (openTemplateList)
            openTemplateList();
        return;
    }
    ScreenRoutines::basicMessage(screen, u"Template Loading Unavailable"_s,
                                 u"You Must Load Template Before Selecting HCP"_s, u"OK"_s);
}

std::shared_ptr<AlertController>
TemplateMenu::makeNameDialogue(std::function<void(const QString& name)> create)
{
    auto dialogue = AlertController::create(localized(u"Template Name"_s),
                                            localized(u"chose your template name"_s));
    dialogue->addTextField(localized(u"Template Name"_s));
    // The field's text is read when Create is tapped; the alert outlives the view showing it.
    AlertController* self = dialogue.get();
    // The action captures the plain pointer because a shared_ptr held by the dialogue's own action
    // would keep the dialogue alive for good.
    dialogue->addAction(localized(u"Create"_s), AlertController::Action::Style::Default,
                        [self, create] {
                            if (create)
                                create(self->textFields().value(0).text);
                        });
    dialogue->addAction(localized(u"Cancel"_s), AlertController::Action::Style::Default);
    return dialogue;
}

bool TemplateMenu::scrollingAllowed(bool landscape, const OptionalText& mode,
                                    const OptionalText& preventEdit,
                                    const OptionalText& activeSignature)
{
    return landscape && mode != u"VIEW"_s && preventEdit == u"YES"_s && activeSignature == u"YES"_s;
}
