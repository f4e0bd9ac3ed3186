// Must not build: the robot draws on a surface; only its binding to an
// image control knows widgets.
#include "platform/Image.h"
