#pragma once

#include <QString>

class SearchBar;
class QWidget;

// The look the HCP and product lists give their search bars and bars: the environment's bar
// colour (green for "qa", any case), a white field with black text and a grey placeholder,
// white button titles, and a scope bar with a white tint and black selected titles.
class HcpSearchBars
{
public:
    static void style(SearchBar* bar);
    // An opaque bar of the screen's own in the environment's colour.
    static void styleBar(QWidget* bar);
    // The HCP lists' bar: no autocorrection or capitals, the five scopes (localised), scope bar
    // and Cancel hidden until editing begins.
    static void configureHcpSearch(SearchBar* bar);
};
