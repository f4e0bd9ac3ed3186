// Must not build: the drawing model keeps what the window shows, not its widgets.
#include "mainwindow/TimelineBar.h"
