#pragma once

class Storyboard;

// The request form's scene: the form itself and its rows' reuse identifiers (its segues to the
// pickers, the templates and the order list belong to the areas of those screens).
class RequestFormScenes
{
public:
    static void registerIn(Storyboard& board);
};
