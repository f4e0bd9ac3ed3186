// Must not build: the robot is below the pass.
#include "pass/DrawingPass.h"
