// Must not build: a program's window stands on none of the pass.
#include "pass/DrawingPass.h"
