// Must not build: the drawing model keeps what the window shows, not its widgets.
#include "view/TimelineBar.h"
