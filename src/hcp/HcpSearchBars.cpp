/*
 * Gives search bars and plain bar widgets the environment's colour, and sets up the HCP search on
 * top of that look. The colour is read when a function runs, so a bar keeps it until it is styled
 * again.
 */
#include "hcp/HcpSearchBars.h"

#include "app/AppDelegate.h"
#include "hcp/HcpSearch.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/SearchBar.h"

#include <QLineEdit>

void HcpSearchBars::style(SearchBar* bar)
{
    bar->setBarTintColour(AppDelegate::barColourForEnvironment(BundleInfo::environment()));
    bar->setTextFieldColours(NamedColours::colour(QStringLiteral("custom-white-universal")),
                             NamedColours::colour(QStringLiteral("custom-black-universal")),
                             NamedColours::colour(QStringLiteral("custom-gray-universal")));
    bar->setButtonTitleColour(NamedColours::colour(QStringLiteral("custom-white-universal")));
}

void HcpSearchBars::styleBar(QWidget* bar)
{
    // Without this attribute a plain QWidget does not paint a style sheet background; the
    // automatic fill below uses the palette's Window colour.
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setAutoFillBackground(true);
    // A copy of the palette is changed and set back, so its other roles keep their colours.
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window,
                     AppDelegate::barColourForEnvironment(BundleInfo::environment()));
    bar->setPalette(palette);
}

void HcpSearchBars::configureHcpSearch(SearchBar* bar)
{
    style(bar);
    // No autocorrection and no automatic capitals: names and codes are typed as they are.
    bar->textField()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // The titles keep the order of the keys, so a button's index is the scope number HcpSearch
    // takes.
    QStringList titles;
    for (const QString& key : HcpSearch::scopeTitleKeys())
        titles.append(localized(key));
    bar->setScopeButtonTitles(titles);
    bar->setSelectedScopeButtonIndex(HcpSearch::All);
    bar->setShowsScopeBar(false);
    bar->setShowsCancelButton(false);
    bar->setPlaceholder(localized(QStringLiteral("Search HCPs")));
}
