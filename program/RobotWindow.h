#pragma once

// The window a program's robots draw in (TRobotWindow), as the library
// offers it.
#include "api/window.h"
