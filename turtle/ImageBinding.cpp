#include "platform/Forms.h"
#include "platform/Image.h"
#include "turtle/RobotUnit.h"

// A program with windows binds an image control: its surface, and the form
// that owns it then paints without flicker.
void SETIMAGE(TImage* IMAGE) {
    if (MYIMAGE) return;
    if (!IMAGE) return bindSurface(nullptr); // the application finds one, or says why not
    if (auto* owner = qobject_cast<TForm*>(IMAGE->parent())) owner->DoubleBuffered = true;
    bindSurface(&IMAGE->surface());
}
