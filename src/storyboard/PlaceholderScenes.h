#pragma once

class Storyboard;

// The scenes, segues and cell prototypes of the whole storyboard that no area has registered
// yet: each missing scene gets a placeholder, each missing segue joins the scenes it names, so
// every way between screens exists from the start. An area's own registration, made before,
// is never replaced.
class PlaceholderScenes
{
public:
    static void fillIn(Storyboard& board);
};
